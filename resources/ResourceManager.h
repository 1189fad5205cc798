// The resource manager: reads the resource manifest ("properties\resources.xml"),
// which names every image, sound and font by id and sorts them into groups, then
// loads groups on request and hands the resources out by id.
#pragma once

#include "graphics/ImageAnimation.h"
#include "graphics/SharedImageHandle.h"

#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

class Font;
class Image;
class LumoAppBase;
class MemoryImage;
class XMLElement;
class XMLParser;

// Orders group ids without regard to case.
struct ResGroupLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Thrown by the lookups that throw. what() stays the standard one; mWhat holds the
// manager's error text at the moment of the throw.
class ResourceManagerException : public std::exception {
public:
    std::string mWhat;

    explicit ResourceManagerException(const std::string& what) : mWhat(what) {}
};

class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    class BaseRes {
    public:
        int mType = ResType_Image;
        std::string mId;
        std::string mResGroup; // as written in the manifest
        std::string mPath;
        std::map<std::string, std::string> mXMLAttributes;
        bool mFromProgram = false; // "!program": made by the program, never loaded here

        virtual ~BaseRes() {}
        // Unloads the resource; the record stays registered.
        virtual void DeleteResource() {}
    };

    class ImageRes : public BaseRes {
    public:
        SharedImageHandle mImage; // empty until loaded
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mAutoFindAlpha = true;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        int32_t mRows = 1;
        int32_t mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        ImageAnimation mAnimInfo;

        ImageRes() { mType = ResType_Image; }
        void DeleteResource() override;
    };

    class SoundRes : public BaseRes {
    public:
        int mSoundId = -1;     // -1 while not loaded
        double mVolume = -1.0; // -1: not given
        int mPan = 0;

        SoundRes() { mType = ResType_Sound; }
        void DeleteResource() override;
    };

    class FontRes : public BaseRes {
    public:
        Font* mFont = nullptr;   // owned; null while not loaded
        Image* mImage = nullptr; // the picture of a picture font; owned
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int32_t mSize = 0;

        FontRes() { mType = ResType_Font; }
        ~FontRes() override;
        void DeleteResource() override;
    };

    typedef std::map<std::string, BaseRes*> ResMap;
    typedef std::list<BaseRes*> ResList;
    typedef std::map<std::string, ResList, ResGroupLess> ResGroupMap;

    std::set<std::string, ResGroupLess> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XMLParser* mXMLParser = nullptr; // only while a manifest is read
    std::string mError;
    bool mHasFailed = false;
    LumoAppBase* mApp = nullptr;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mHadAlreadyDefinedError = false;
    ResGroupMap mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;

    explicit ResourceManager(LumoAppBase* app);
    // The application that loads the pictures and sounds: its own, else the global one.
    LumoAppBase* App() const;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Manifest reading.
    virtual bool ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XMLElement* element);
    virtual bool ParseImageResource(XMLElement* element);
    virtual bool ParseFontResource(XMLElement* element);
    virtual bool ParseSetDefaults(XMLElement* element);
    virtual bool ParseResources();
    // Loading and unloading.
    virtual void DeleteResources(const std::string& group);
    virtual void DeleteMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual ~ResourceManager();
    virtual bool LoadNextResource();
    virtual void ResourceLoadedHook(BaseRes* res);
    virtual void StartLoadResources(const std::string& group);
    virtual bool LoadResources(const std::string& group);
    // Lookups that record an error and throw ResourceManagerException when the id is
    // unknown or not loaded.
    virtual SharedImageHandle GetImageOrThrow(const std::string& id);
    virtual int GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);

    // Reads one manifest; true when no error was recorded.
    bool ParseResourcesFile(const std::string& fileName);
    bool ParseResourceManifest();
    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }
    // Records the first error (with the line and file while a manifest is read); always false.
    bool Fail(const std::string& text);
    // The loaded font of that id, or null; records nothing.
    Font* GetFont(const std::string& id);

    // Comma-separated integers, each read like atoi.
    static void ReadIntVector(std::vector<int32_t>& list, const std::string& text);

    bool LoadAlphaImage(ImageRes* res, MemoryImage* image);
    bool EndedEarly();
    bool LoadAlphaGridImage(ImageRes* res, MemoryImage* image);
};

} // namespace Lumo
