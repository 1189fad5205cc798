// The book's page records and the contents page's title records.
#pragma once

#include <string>

namespace Lumo {

class Image;

struct PageRecord {
    std::string mFace;          // picture file while the page is to be played
    std::string mDoneFace;      // picture file once it is done; empty: the same
    std::string mDir;           // the quest's location or the scene's name
    std::string mType;          // "Quest", "Title", "Comix", ...
    Image* mFaceImage = nullptr;
    Image* mDoneImage = nullptr;
    bool mOpen = false;
    bool mDone = false;
    bool mProgress2 = false;
    bool mProgress3 = false;
    bool mProgress4 = false;    // set and tested by the book menu and the quest engine
    int mTime = 0;
    int mItems = 0;
};

struct TitleRecord {
    int mPage = 0;              // 0-based page index
    std::string mTitle;
    std::string mText;
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mHeight = 0;
    int mIl = 0;
    int mIL = 0;
};

} // namespace Lumo
