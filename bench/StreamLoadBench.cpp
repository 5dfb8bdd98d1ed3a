// Scene-stream loads of long chains: the time per object at three lengths, with the ids running
// from the head (the order a save writes) and from the tail (the link pass then meets the tail
// first). A load that is linear in the objects keeps the time per object flat; the ratio printed
// is the longest chain's time per object over the shortest's.

#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Vesk::Fixture::Bytes;

// One chain kind: the bytes of a chain of n objects whose element i (0 = head) has id(i).
struct Kind {
    const char* name;
    std::vector<int> lengths;
    std::function<Bytes(int n, const std::function<std::int32_t(int)>& id)> write;
};

// Owned children: each thing holds the next one.
Bytes ThingChain(int n, const std::function<std::int32_t(int)>& id)
{
    Bytes b;
    for (int i = 0; i < n; ++i) {
        if (i == 0) b.Top();
        b.Obj("WmlTestThing", id(i)).Thing({}, i + 1 < n ? id(i + 1) : 0);
    }
    return b;
}

// A thing's controller list: element 0 is the thing, the rest controllers chained by next.
Bytes ControllerList(int n, const std::function<std::int32_t(int)>& id)
{
    Bytes b;
    b.Top().Obj("WmlTestThing", id(0), "", 0, n > 1 ? id(1) : 0).Thing({}, 0);
    for (int i = 1; i < n; ++i)
        b.Obj("WmlTestController", id(i)).Ctl(0, 0, 1, 0, 1, id(0), i + 1 < n ? id(i + 1) : 0);
    return b;
}

// Nodes each holding the next in their one slot, from the record of a lone node as saved.
Bytes NodeChain(int n, const std::function<std::int32_t(int)>& id)
{
    static const std::vector<std::uint8_t> lone = [] {
        Vesk::Pointer<Vesk::Node> node = new Vesk::Node;
        Vesk::Stream stream;
        stream.Insert(node.Get());
        std::vector<std::uint8_t> bytes;
        stream.SaveToMemory(bytes);
        return std::vector<std::uint8_t>(bytes.begin() + 13, bytes.end());  // without the marker
    }();
    const std::size_t idAt = 4 + std::strlen("WmlNode");
    Bytes b;
    for (int i = 0; i < n; ++i) {
        if (i == 0) b.Top();
        std::vector<std::uint8_t> record = lone;
        const std::int32_t self = id(i), child = i + 1 < n ? id(i + 1) : 0;
        std::memcpy(record.data() + idAt, &self, 4);
        std::memcpy(record.data() + record.size() - 4, &child, 4);
        b.Raw(record.data(), record.size());
    }
    return b;
}

// Seconds per load, over enough loads to fill a fifth of a second; the streams are freed untimed.
double SecondsPerLoad(const Bytes& bytes)
{
    using Clock = std::chrono::steady_clock;
    double total = 0.0;
    int loads = 0;
    while (total < 0.2 || loads < 3) {
        Vesk::Stream stream;
        const auto start = Clock::now();
        const bool loaded = stream.LoadFromMemory(0, bytes.Size(), bytes.data.data());
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++loads;
        if (!loaded) {
            std::printf("load failed\n");
            return 0.0;
        }
    }
    return total / loads;
}

}  // namespace

int main()
{
    Vesk::Fixture::RegisterTestClasses();
    // A node chain is a hierarchy as deep as it is long, and the loader refuses one deeper than
    // the update can recurse through.
    const Kind kinds[] = {
        {"owned children", {1000, 4000, 16000}, ThingChain},
        {"controller list", {1000, 4000, 16000}, ControllerList},
        {"node chain", {1000, 4000, Vesk::Spatial::kMaxDepth}, NodeChain},
    };
    std::printf("%-16s %-11s %8s %14s\n", "chain", "ids from", "objects", "us per object");
    for (const Kind& kind : kinds) {
        for (bool fromTail : {false, true}) {
            std::vector<double> perObject;
            for (int n : kind.lengths) {
                auto id = [&](int i) { return static_cast<std::int32_t>(fromTail ? n - i : i + 1); };
                const double us = 1e6 * SecondsPerLoad(kind.write(n, id)) / n;
                perObject.push_back(us);
                std::printf("%-16s %-11s %8d %14.3f\n", kind.name, fromTail ? "the tail" : "the head", n, us);
            }
            std::printf("%-16s %-11s %8s %14.2fx\n", kind.name, fromTail ? "the tail" : "the head", "ratio",
                        perObject.back() / perObject.front());
        }
    }
    return 0;
}
