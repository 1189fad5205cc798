// The smooth path through integer control points that the developer path
// editor edits; the mini-games' curve implements it and the game object makes
// one through GameApp::CreatePathCurve.
#pragma once

#include <string>

#include "graphics/Point.h"

namespace Lumo {

class Graphics;
struct QuestObject;

struct CurvePoint {
    double x = 0.0;
    double y = 0.0;
};

class PathCurve {
public:
    virtual ~PathCurve() {}
    virtual void Draw(Graphics* g) = 0;
    virtual void DrawPoint(Graphics* g, int index, int size, bool withLabel) = 0;
    virtual void DrawSpan(Graphics* g, int span) = 0;
    virtual void AddPoint(int x, int y, int time) = 0;
    virtual void Rebuild() = 0;
    virtual CurvePoint GetEndPoint() = 0;
    virtual CurvePoint GetPointAtLength(float s) = 0;
    virtual int GetPointCount() = 0;
    virtual int GetSpanCount() = 0;
    virtual float GetLength() = 0;
    virtual float GetSpansLength(int from, int to) = 0;
    virtual void SetClosed(bool closed) = 0;
    virtual bool IsClosed() = 0;
    virtual int GetSamplesPerSpan() = 0;
    virtual void SetSamplesPerSpan(int count) = 0;
    virtual void InsertPoint(int span) = 0;
    virtual void RemovePoint(int index) = 0;
    virtual void Clear() = 0;
    virtual void Reverse() = 0;
    virtual float GetLengthAtPoint(int x, int y) = 0;
    virtual int FindPoint(int x, int y) = 0;
    virtual int FindSpan(int x, int y) = 0;
    virtual Point GetPoint(int index) = 0;
    virtual void MovePoint(int index, int x, int y) = 0;
    // Index -1 is the closing time of a closed curve.
    virtual int GetTime(int index) = 0;
    virtual void SetTime(int index, int time) = 0;
    virtual void SetTimesByLength(int count, int totalTime) = 0;
    // A scene object's motion path, read into the curve and written back.
    virtual void ReadObjectPath(QuestObject* object) = 0;
    virtual void WriteObjectPath(QuestObject* object) = 0;
    virtual bool CopyPathToClipboard(const std::string& name, bool useIt) = 0;
};

} // namespace Lumo
