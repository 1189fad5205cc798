// Effect files: XML read with TinyXML from the pack or the disk, one
// "ParticleEmitter" element per emitter.
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"

#include "base/PakFile.h"
#include "platform/system/win32.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the loader read goes to the debug output, not to standard output;
// a file it cannot read is said on standard error as well.
void Report(const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

// Attributes read as the C runtime's atoi and atof would, a missing one as 0.
int ReadInt(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return 0;
    long value = std::strtol(text, nullptr, 10);
    return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : (int)value);
}

float ReadReal(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text != nullptr ? (float)std::strtod(text, nullptr) : 0.0f;
}

bool ReadBool(const TiXmlElement* element, const char* name)
{
    return ReadInt(element, name) != 0;
}

// A missing text attribute leaves the value as it was.
void ReadText(const TiXmlElement* element, const char* name, std::string& value)
{
    const char* text = element->Attribute(name);
    if (text != nullptr)
        value = text;
}

// Settings that only take 0, 1 or 2; any other value keeps the current one.
void ReadKind(const TiXmlElement* element, const char* name, int& value)
{
    int read = ReadInt(element, name);
    if (read >= 0 && read <= 2)
        value = read;
}

// Settings with only 0 and 1.
void ReadPosType(const TiXmlElement* element, int& value)
{
    int read = ReadInt(element, "posType");
    if (read == 0 || read == 1)
        value = read;
}

const TiXmlElement* FirstElementChild(const TiXmlNode* node)
{
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        if (child->ToElement() != nullptr)
            return child->ToElement();
    return nullptr;
}

const TiXmlElement* NextElementSibling(const TiXmlNode* node)
{
    for (const TiXmlNode* next = node->NextSibling(); next != nullptr; next = next->NextSibling())
        if (next->ToElement() != nullptr)
            return next->ToElement();
    return nullptr;
}

// Polygon k is the k-th child element of the list and point j the j-th child
// element of its polygon; a polygon the list lacks is empty.
void ReadColliders(const TiXmlElement* list, std::vector<ColliderPolygon>& colliders)
{
    int count = ReadInt(list, "size");
    count = count < 0 ? 0 : (count > kColliderPolygonLimit ? kColliderPolygonLimit : count);
    const TiXmlElement* polygonElement = FirstElementChild(list);
    for (int k = 0; k < count; ++k) {
        ColliderPolygon polygon;
        if (polygonElement != nullptr) {
            int points = ReadInt(polygonElement, "size");
            const TiXmlElement* pointElement = FirstElementChild(polygonElement);
            for (int j = 0; j < points && pointElement != nullptr; ++j) {
                float x = ReadReal(pointElement, "x"), y = ReadReal(pointElement, "y");
                polygon.mPoints.push_back(ColliderPolygon::Point{x, y, x, y});
                pointElement = NextElementSibling(pointElement);
            }
            polygonElement = NextElementSibling(polygonElement);
        }
        colliders.push_back(std::move(polygon));
    }
}

// TinyXML parses and frees nested elements by recursion, so a damaged file
// with tens of thousands of levels would end the program. Effect files have
// five levels; anything deeper than this is refused before parsing.
const int kMaxNesting = 256;

// The deepest element nesting of the text as TinyXML will see it: comments,
// character data, declarations and quoted attribute values do not count.
int NestingDepth(const std::string& text)
{
    int depth = 0, deepest = 0;
    size_t i = 0;
    const size_t n = text.size();
    auto skipPast = [&](const char* end) {
        size_t found = text.find(end, i);
        i = found == std::string::npos ? n : found + std::strlen(end);
    };
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?')) {
            skipPast(">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            --depth;
            skipPast(">");
        } else {
            // A start tag: to its '>', quoted values skipped whole.
            char previous = 0;
            for (++i; i < n && text[i] != '>'; ++i) {
                char c = text[i];
                if ((c == '"' || c == '\'') && previous == '=') {
                    size_t close = text.find(c, i + 1);
                    i = close == std::string::npos ? n - 1 : close;
                    previous = c;
                    continue;
                }
                if (c != ' ' && c != '\t' && c != '\n')
                    previous = c;
            }
            ++i;
            if (previous != '/' && ++depth > deepest)
                deepest = depth;
        }
    }
    return deepest;
}

// The file through the file layer, then TinyXML's own parse of its bytes, with
// the errors TinyXML's file loading would give. False with the error's text
// (and the report's problem, with the line where the parser gives one). A file
// larger than the report's limit is not read.
bool LoadDocument(TiXmlDocument& doc, const char* path, std::string& error, ParticleFileReport& report)
{
    auto fail = [&](int code) {
        doc.SetError(code, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        error = doc.ErrorDesc();
        return false;
    };
    Lumo::PakFileHandle* file = PakFOpen(path, "rb");
    if (file == nullptr)
        return fail(TiXmlBase::TIXML_ERROR_OPENING_FILE);
    PakFSeek(file, 0, SEEK_END);
    long length = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    report.bytes = length > 0 ? length : 0;
    if (length <= 0) {
        PakFClose(file);
        return fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    }
    if (length > report.byteLimit) {
        PakFClose(file);
        error = "the file is larger than the work left to read it";
        return false;
    }
    std::string bytes;
    if (length >= INT_MAX)
        length = 0; // no effect file is that large: refused below as unreadable
    bytes.resize((size_t)length);
    bool read = length > 0 && PakFRead(&bytes[0], (int)length, 1, file) == 1;
    PakFClose(file);
    if (!read)
        return fail(TiXmlBase::TIXML_ERROR_OPENING_FILE);
    // Line ends made "\n", as TinyXML's file loading does.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    if (NestingDepth(text) > kMaxNesting) {
        error = "Elements nested too deeply.";
        return false;
    }
    doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (doc.Error()) {
        error = doc.ErrorDesc();
        if (doc.ErrorRow() > 0)
            report.problem = "line " + std::to_string(doc.ErrorRow()) + ": " + error;
        return false;
    }
    return true;
}

// The first settings element the emitter lacks, or null.
const char* MissingSettings(const TiXmlElement* element)
{
    for (const char* name : {"GeneralSettings", "VisualParams", "MovingAandDynamic", "GravityAndPhisic"})
        if (element->FirstChildElement(name) == nullptr)
            return name;
    return nullptr;
}

} // namespace

ParticleEmitter* ParticleEmitter::LoadFromXml(TiXmlElement* element, ParticleSystemAPI* api, ParticleSystem* system)
{
    const TiXmlElement* general = element->FirstChildElement("GeneralSettings");
    const TiXmlElement* visual = element->FirstChildElement("VisualParams");
    const TiXmlElement* moving = element->FirstChildElement("MovingAandDynamic");
    const TiXmlElement* physics = element->FirstChildElement("GravityAndPhisic");
    if (general == nullptr || visual == nullptr || moving == nullptr || physics == nullptr)
        return nullptr;

    ParticleEmitter* e = new ParticleEmitter(api, &system->mPosition);

    ReadText(general, "name", e->mName);
    e->mMaxParticles = ReadInt(general, "maxParticles");
    e->mTimeForGenerate = ReadReal(general, "timeForGenerate");
    e->mNumGenerateParticle = ReadInt(general, "numGenerateParticle");
    e->mMinLifeTime = ReadReal(general, "minLifeTime");
    e->mMaxLifeTime = ReadReal(general, "maxLifeTime");

    ReadKind(visual, "partType", e->mPartType);
    e->mPosX = ReadReal(visual, "posX");
    e->mPosY = ReadReal(visual, "posY");
    e->mStartSize0 = ReadReal(visual, "startSize0");
    e->mStartSize1 = ReadReal(visual, "startSize1");
    e->mEndSize = ReadReal(visual, "endSize");
    ReadKind(visual, "typeResp", e->mTypeResp);
    e->mQuadRespSizeX = ReadReal(visual, "quadRespSizeX");
    e->mQuadRespSizeY = ReadReal(visual, "quadRespSizeY");
    e->mSphereRespRad = ReadReal(visual, "sphereRespRad");
    std::string name = e->mRespMaskName;
    ReadText(visual, "respMaskName", name);
    e->SetRespawnMask(api, name);
    name = e->mSpriteName;
    ReadText(visual, "spriteName", name);
    e->SetSprite(api, name);
    // After the sprite: the file's count replaces the one the picture gave.
    e->mNumAnimFrame = ReadInt(visual, "numAnimFrame");
    e->mAnimSpeed = ReadReal(visual, "animSpeed");
    e->mRndStartFrame = ReadBool(visual, "bRndStartFrame");
    ReadKind(visual, "blendType", e->mBlendType);
    static const char* const kColorNames[3][4] = {
        {"color1R", "color1G", "color1B", "color1A"},
        {"color2R", "color2G", "color2B", "color2A"},
        {"color3R", "color3G", "color3B", "color3A"},
    };
    float* colors[3] = {e->mColor1, e->mColor2, e->mColor3};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            colors[i][c] = ReadReal(visual, kColorNames[i][c]);
    e->mDtColor = ReadReal(visual, "dtColor");
    e->mDtAlpha = ReadReal(visual, "dtAlpha");

    e->mStartAngleMove0 = ReadReal(moving, "startAngleMove0");
    e->mStartAngleMove1 = ReadReal(moving, "startAngleMove1");
    e->mStartSpeed0 = ReadReal(moving, "startSpeed0");
    e->mStartSpeed1 = ReadReal(moving, "startSpeed1");
    e->mAcceleration0 = ReadReal(moving, "acceleration0");
    e->mAcceleration1 = ReadReal(moving, "acceleration1");
    ReadPosType(moving, e->mPosType);
    e->mSpeedRotation = ReadReal(moving, "speedRotation");
    e->mRotateMoveVector = ReadBool(moving, "bRotateMoveVector");

    e->mGravityForce = ReadReal(physics, "gravityForce");
    e->mWindDirX = ReadReal(physics, "windDirX");
    e->mWindDirY = ReadReal(physics, "windDirY");
    e->mWindForce = ReadReal(physics, "windForce");
    if (const TiXmlElement* list = physics->FirstChildElement("collisionList"))
        ReadColliders(list, e->mColliders);
    e->mDestroyForCollision = ReadBool(physics, "bDestroyForCollision");

    Report("  AddEmitter [" + e->mName + "]\n");
    return e;
}

ParticleSystem* LoadParticleSystem(const char* path, ParticleSystemAPI* api, ParticleFileReport* report)
{
    if (path == nullptr)
        return nullptr;
    ParticleFileReport unreported;
    ParticleFileReport& met = report ? *report : unreported;
    Report(std::string("Loading Particle System from [") + path + "]...\n");
    TiXmlDocument doc(path);
    std::string error;
    if (!LoadDocument(doc, path, error, met)) {
        Report("ERROR <" + error + ">\n");
        if (met.problem.empty())
            met.problem = error;
        std::fprintf(stderr, "The particle system %s could not be read: %s\n", path, met.problem.c_str());
        return nullptr;
    }
    ParticleSystem* system = new ParticleSystem;
    // A document without any element makes a system without emitters.
    TiXmlElement* root = doc.FirstChildElement();
    if (root == nullptr)
        met.problem = "no element";
    TiXmlNode* node = root ? root->FirstChild() : nullptr;
    // The emitters end at the first child that is not an element.
    for (; node != nullptr && node->ToElement() != nullptr; node = node->NextSibling()) {
        TiXmlElement* element = node->ToElement();
        if (std::strcmp(element->Value(), "ParticleEmitter") != 0)
            continue;
        if (++met.emitters > kEffectEmitterLimit)
            continue;
        ParticleEmitter* emitter = ParticleEmitter::LoadFromXml(element, api, system);
        if (emitter == nullptr) {
            if (met.problem.empty())
                met.problem = "line " + std::to_string(element->Row()) + ": an emitter without \"" +
                              MissingSettings(element) + "\" is left out";
            continue;
        }
        system->mEmitters.push_back(emitter);
        emitter->SetColliderPositions(system->mPosition.x, system->mPosition.y);
    }
    if (!system->mEmitters.empty())
        met.problem.clear();
    else if (node != nullptr && met.problem.empty())
        met.problem = "line " + std::to_string(node->Row()) + ": a comment or text ends the list of emitters";
    else if (root != nullptr && met.problem.empty())
        met.problem = "no \"ParticleEmitter\" element in " + std::string(root->Value());
    return system;
}
