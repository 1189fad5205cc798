#include "minigames/GearsPlacement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace Lumo {

namespace {

using Gear = MGGears::Gear;

// Loose gears are put on pegs one at a time, each beside a gear already
// turning (the start gear first), so the gears placed always turn; the
// finish gear turns once a placed gear links to it. A gear like one not yet
// placed before it (the same wheels and teeth) is not tried first, and a
// placement reached before is not followed again.
struct Search {
    std::vector<Gear> gears; // the loose gears where they are tried
    const MGGears::Peg* pegs = nullptr;
    int pegCount = 0;
    int delta = 0;
    std::vector<int> loose;
    std::vector<int> fixed; // the start and finish gears
    int finish = -1;
    std::vector<int> pegOf;
    std::vector<bool> pegTaken;
    std::vector<bool> turning;
    std::vector<std::vector<bool>> allowed; // by gear and peg: no fixed gear blocks it
    std::unordered_set<std::string> seen;
    long work = 0;
    long bound = 0;

    void PutOn(int g, int p)
    {
        gears[size_t(g)].mX = pegs[p].mX - gears[size_t(g)].mRadius;
        gears[size_t(g)].mY = pegs[p].mY - gears[size_t(g)].mRadius;
    }
    bool Linked(int a, int b) const
    {
        double ab = 0.0, ba = 0.0;
        return MGGears::LinkOf(gears[size_t(a)], gears[size_t(b)], delta, ab, ba) != 0;
    }
    // Whether the standing gear a keeps b off b's peg.
    bool Blocks(int a, int b) const
    {
        const MGGears::Peg& peg = pegs[pegOf[size_t(b)]];
        return MGGears::Blocks(gears[size_t(a)], gears[size_t(b)], peg.mX, peg.mY, delta);
    }
    bool Alike(const Gear& a, const Gear& b) const
    {
        return a.mRadius == b.mRadius && a.mInnerRadius == b.mInnerRadius && a.mTeeth == b.mTeeth &&
               a.mInnerTeeth == b.mInnerTeeth;
    }
    // Whether the placed gears can be put down in some order: where one of
    // a pair blocks the other's peg, the other goes first; the order exists
    // when those rules make no ring.
    bool OrderExists() const
    {
        const size_t n = loose.size();
        std::vector<int> before(n, 0); // gears that must go down first
        std::vector<std::vector<int>> after(n);
        for (size_t i = 0; i < n; i++)
            for (size_t j = 0; j < n; j++)
                if (i != j && Blocks(loose[i], loose[j])) {
                    after[j].push_back(int(i)); // j before i
                    before[i]++;
                }
        std::vector<int> ready;
        for (size_t i = 0; i < n; i++)
            if (before[i] == 0)
                ready.push_back(int(i));
        size_t done = 0;
        while (!ready.empty()) {
            const int i = ready.back();
            ready.pop_back();
            done++;
            for (int k : after[size_t(i)])
                if (--before[size_t(k)] == 0)
                    ready.push_back(k);
        }
        return done == n;
    }
    // 1 found, 0 none from here, -1 past the bound.
    int Place(size_t placed)
    {
        if (placed == loose.size())
            return turning[size_t(finish)] && OrderExists() ? 1 : 0;
        std::string key;
        for (int g : loose)
            key += char(pegOf[size_t(g)] + 1);
        if (!seen.insert(key).second)
            return 0;
        for (size_t i = 0; i < loose.size(); i++) {
            const int g = loose[i];
            if (pegOf[size_t(g)] >= 0)
                continue;
            bool twin = false;
            for (size_t k = 0; k < i && !twin; k++)
                twin = pegOf[size_t(loose[k])] < 0 && Alike(gears[size_t(loose[k])], gears[size_t(g)]);
            if (twin)
                continue;
            for (int p = 0; p < pegCount; p++) {
                if (pegTaken[size_t(p)] || !allowed[size_t(g)][size_t(p)])
                    continue;
                if (++work > bound)
                    return -1;
                pegOf[size_t(g)] = p;
                PutOn(g, p);
                bool fits = true, links = false;
                for (int h : loose)
                    if (h != g && pegOf[size_t(h)] >= 0) {
                        fits = fits && !(Blocks(g, h) && Blocks(h, g)); // neither can go first
                        links = links || Linked(g, h);
                    }
                for (int f : fixed)
                    links = links || (turning[size_t(f)] && Linked(g, f));
                if (fits && links) {
                    pegTaken[size_t(p)] = true;
                    const bool finishWas = turning[size_t(finish)];
                    turning[size_t(finish)] = finishWas || Linked(g, finish);
                    const int found = Place(placed + 1);
                    if (found != 0)
                        return found;
                    turning[size_t(finish)] = finishWas;
                    pegTaken[size_t(p)] = false;
                }
                pegOf[size_t(g)] = -1;
            }
        }
        return 0;
    }
};

// Wheels mesh only nearer than the sum of their radii: whether a chain of
// pegs, each nearer to the next than two of the widest loose wheels, could
// lead from the start gear to the finish gear.
bool FinishInReach(const Gear* gears, int gearCount, const MGGears::Peg* pegs, int pegCount, int start, int finish)
{
    int widest = 0;
    for (int g = 0; g < gearCount; g++)
        if (gears[g].mKind == MGGears::LOOSE)
            widest = std::max({widest, gears[g].mRadius, gears[g].mInnerRadius});
    auto reach = [&](const Gear& fixed, double x, double y) {
        return std::hypot(fixed.CentreX() - x, fixed.CentreY() - y) <
               std::max(fixed.mRadius, fixed.mInnerRadius) + widest;
    };
    const Gear &a = gears[start], &b = gears[finish];
    if (std::hypot(a.CentreX() - b.CentreX(), a.CentreY() - b.CentreY()) <
        std::max(a.mRadius, a.mInnerRadius) + std::max(b.mRadius, b.mInnerRadius))
        return true;
    std::vector<bool> reached(size_t(pegCount), false);
    std::vector<int> open;
    for (int p = 0; p < pegCount; p++)
        if (reach(a, pegs[p].mX, pegs[p].mY)) {
            reached[size_t(p)] = true;
            open.push_back(p);
        }
    while (!open.empty()) {
        const int p = open.back();
        open.pop_back();
        if (reach(b, pegs[p].mX, pegs[p].mY))
            return true;
        for (int q = 0; q < pegCount; q++)
            if (!reached[size_t(q)] &&
                std::hypot(double(pegs[p].mX - pegs[q].mX), double(pegs[p].mY - pegs[q].mY)) < 2.0 * widest) {
                reached[size_t(q)] = true;
                open.push_back(q);
            }
    }
    return false;
}

} // namespace

GearsPlacement::Answer GearsPlacement::Find(const MGGears::Gear* gears, int gearCount, const MGGears::Peg* pegs,
                                            int pegCount, int delta, int* pegOf, long* work, long bound)
{
    Search search;
    search.gears.assign(gears, gears + gearCount);
    search.pegs = pegs;
    search.pegCount = pegCount;
    search.delta = delta;
    search.pegOf.assign(size_t(gearCount), -1);
    search.pegTaken.assign(size_t(pegCount), false);
    search.turning.assign(size_t(gearCount), false);
    search.allowed.assign(size_t(gearCount), std::vector<bool>(size_t(pegCount), false));
    search.bound = bound;
    int start = -1;
    for (int g = 0; g < gearCount; g++) {
        const int kind = gears[g].mKind;
        if (kind == MGGears::LOOSE)
            search.loose.push_back(g);
        else
            search.fixed.push_back(g);
        if (kind == MGGears::START)
            start = g;
        if (kind == MGGears::FINISH)
            search.finish = g;
    }
    Answer answer = kNo;
    if (start >= 0 && search.finish >= 0 && int(search.loose.size()) <= pegCount &&
        FinishInReach(gears, gearCount, pegs, pegCount, start, search.finish)) {
        search.turning[size_t(start)] = true;
        search.turning[size_t(search.finish)] = search.Linked(start, search.finish);
        for (int g : search.loose)
            for (int p = 0; p < pegCount; p++) {
                bool free = pegs[p].mRadius > 0; // a gear is dropped within the peg's radius
                for (int f : search.fixed)
                    free = free && !MGGears::Blocks(gears[f], gears[g], pegs[p].mX, pegs[p].mY, delta);
                search.allowed[size_t(g)][size_t(p)] = free;
            }
        const int found = search.Place(0);
        answer = found > 0 ? kYes : found == 0 ? kNo : kGaveUp;
    }
    if (work)
        *work = search.work;
    for (int g = 0; g < gearCount; g++)
        pegOf[g] = search.pegOf[size_t(g)];
    return answer;
}

} // namespace Lumo
