// Rendering any stretch of a scheduled context into memory, on several
// threads: each thread renders its own piece through a render worker, which
// seeks to the piece's first frame in closed form, so the stretch is the
// same, frame for frame, as the frames of the session's file.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "zoverar.h"

namespace zoverar_python {

// Everything in the process that moves or reads the engine's process-wide
// dither (making a worker, writing a file) holds this lock.
std::mutex& ditherLock();

// Puts the process-wide dither where a process of its own, such as a run
// of tono-run, starts it: a session rendered or written here then has its
// file's bytes whatever was rendered before. The caller holds ditherLock().
void ditherToSessionStart();

// A render worker of a context whose clock stands at 0, its dither at the
// session's start, released with the worker.
struct WorkerRelease {
    void operator()(tono_worker* worker) const { tono_worker_free(worker); }
};
using Worker = std::unique_ptr<tono_worker, WorkerRelease>;
Worker sessionWorker(tono_ctx* ctx);

// Renders frames `start` to start + frames - 1 of `ctx` (clock at 0) into
// `out` (2 x int16 a frame) on `threads` threads (1 or more), each taking an
// even share of at least a few thousand frames. Allocates nothing but the
// workers and the threads.
void renderStretch(tono_ctx* ctx, int32_t start, int32_t frames, unsigned threads, int16_t* out);

// The same as float32 samples in -1..1 (each sample / 32768), rendered
// through a small buffer a thread.
void renderStretchFloat(tono_ctx* ctx, int32_t start, int32_t frames, unsigned threads, float* out);

}  // namespace zoverar_python
