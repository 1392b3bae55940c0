#pragma once

#include "platform/AtomicFile.h"
#include "platform/SerialQueue.h"

#include <cstdint>

// What the calling thread did on the disk since the thread began: the
// bytes it put in files, the syncs it waited for and its waits on a queue.
// The difference over some steps is what those steps did.
struct DiskWork {
    std::uint64_t written = 0, syncs = 0, waits = 0;

    static DiskWork now() {
        return {platform::AtomicFile::bytesWrittenOnThisThread(), platform::AtomicFile::syncsOnThisThread(),
                platform::SerialQueue::waitsOnThisThread()};
    }
    DiskWork since(const DiskWork& before) const {
        return {written - before.written, syncs - before.syncs, waits - before.waits};
    }
    bool none() const { return written == 0 && syncs == 0 && waits == 0; }
};
