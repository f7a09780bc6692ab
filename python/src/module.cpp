// The module zoverar._zoverar: the session engine for the Python package
// zoverar, whose own code (zoverar/__init__.py) gives it its Python face:
// the argument checks, the exceptions and warnings, the schedule's record
// type and the preview.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <memory>
#include <shared_mutex>

#include "memory_room.h"
#include "parallel_render.h"
#include "player_message.h"
#include "session_engine.h"
#include "session_time.h"
#include "zoverar.h"

namespace py = pybind11;
using zoverar_python::SessionEngine;

namespace {

// Reads a session block by block through one worker, without holding it
// whole.
class Blocks {
public:
    // Renders nothing yet: the worker is made by the first next(), so events set before then are
    // still heard.
    Blocks(std::shared_ptr<SessionEngine> engine, int32_t start, int32_t end, int32_t block)
        : engine_(std::move(engine)), next_(start), end_(end), block_(block) {}

    py::array_t<int16_t> next() {
        // Tested before the generation, so a reader that has reached its end stops normally even
        // if the session has changed since.
        if (next_ >= end_) throw py::stop_iteration();
        // A worker is good just for the schedule it was made from. Without a worker there is
        // nothing stale, so the first call passes whatever the generation is.
        if (worker_ && generation_ != engine_->generation())
            throw std::runtime_error("The session changed while its blocks were read: start a new blocks()");
        // The last block may be shorter: frames 0 to 25 in blocks of 10 come as 10, 10 and 5.
        const int32_t count = std::min(block_, end_ - next_);
        // The array is created and its pointer taken while the GIL is still held; the rendering
        // below touches the raw memory alone.
        py::array_t<int16_t> frames({static_cast<py::ssize_t>(count), py::ssize_t{2}});
        int16_t* out = frames.mutable_data();
        {
            // Released before the schedule lock is requested, and, as locals go in reverse order,
            // taken again after that lock is let go. A thread waiting here for set() to finish
            // therefore does not stop the other Python threads.
            py::gil_scoped_release released;
            const std::shared_lock<std::shared_mutex> hold(engine_->scheduleLock());
            if (!worker_) {
                worker_ = engine_->worker();
                // Read under the shared lock: set() raises the generation under the exclusive one,
                // so this number belongs to the schedule the worker sees.
                generation_ = engine_->generation();
            }
            // A new worker stands at the session's start, so this seek is what makes a range with
            // a later start begin at the right frame.
            tono_worker_seek(worker_.get(), next_);
            tono_worker_gen(worker_.get(), out, count);
        }
        // Moved on only after the block is rendered; an exception above leaves position() at the
        // block that was not delivered.
        next_ += count;
        return frames;
    }

    int32_t position() const { return next_; }

private:
    // Shared with Python's Engine object, so the session outlives it while blocks are read.
    // Declared before worker_, so that the worker is destroyed first.
    std::shared_ptr<SessionEngine> engine_;
    zoverar_python::Worker worker_;
    // Means something only once worker_ is set.
    uint64_t generation_ = 0;
    int32_t next_, end_, block_;
};

// Builds Python objects, so the caller must hold the GIL again.
py::dict loadReport(const zoverar_python::LoadReport& report) {
    // Indexed by LoadReport::End, so the order must follow that enum: cannotOpen, the third, gives
    // "cannot_open".
    static const char* const ends[] = {"whole", "refused", "cannot_open", "read_failed"};
    py::dict out;
    out["end"] = ends[static_cast<int>(report.end)];
    out["message"] = report.message;
    out["line"] = report.line;
    // Given as bytes because a plain std::string would be decoded as UTF-8, which a refused line
    // need not be.
    out["text"] = py::bytes(report.text);
    out["warnings"] = report.warnings;
    return out;
}

// Copies one field of every voice into a one-dimensional array, in the order of `voices`. The
// caller names T, the element type NumPy shows, and `field` picks the value; no voices give an
// array of length 0.
template <typename T, typename Field>
py::array_t<T> column(const std::vector<zoverar_python::ScheduledVoice>& voices, Field field) {
    py::array_t<T> out(static_cast<py::ssize_t>(voices.size()));
    T* to = out.mutable_data();
    for (const auto& voice : voices) *to++ = static_cast<T>(field(voice));
    return out;
}

}  // namespace

PYBIND11_MODULE(_zoverar, m) {
    m.doc() = "The session engine under the zoverar package; use zoverar.Session.";
    // Static because the translator below captures nothing and can still reach it. Its base is
    // RuntimeError, so Python code catching that catches the player's messages too.
    static py::exception<zoverar_python::PlayerMessage> playerMessage(m, "PlayerMessage", PyExc_RuntimeError);
    // PlayerMessage is no std::exception, so pybind11 would not find its text by itself. Anything
    // else escapes the rethrow and passes to the next translator.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const zoverar_python::PlayerMessage& message) {
            playerMessage(message.text.c_str());
        }
    });

    m.attr("FRAMES_PER_SECOND") = player::framesPerSecond;
    m.attr("FRAMES_PER_MILLISECOND") = player::framesPerMillisecond;
    m.attr("END_MARGIN") = player::endMargin;
    m.attr("MOST_THREADS") = player::maxRenderThreads;
    m.attr("RELEASE") = ZOVERAR_RELEASE;
    m.def("library_version", [] { return std::string(tono_version()); });
    m.def("usable_cores", &zoverar_python::usableCores);
    m.def("memory_room", &zoverar_python::memoryRoom);
    m.def("clock_text", [](int32_t frames) { return player::fileClockText(frames); });

    // No constructor is bound: Python gets a Blocks from Engine.blocks(). It is its own iterator,
    // so a second loop over it goes on where the first one stopped.
    py::class_<Blocks>(m, "Blocks", "The session's frames block by block, as Session.blocks() reads them: each next() is an (n, 2) int16 array; position is the frame the next block starts at.")
        .def("__iter__", [](Blocks& self) -> Blocks& { return self; })
        .def("__next__", &Blocks::next)
        .def_property_readonly("position", &Blocks::position);

    // The shared_ptr holder is what lets blocks() take a share in the engine that Python owns.
    py::class_<SessionEngine, std::shared_ptr<SessionEngine>>(m, "Engine")
        .def(py::init<>())
        .def("load_file",
             [](SessionEngine& self, const std::string& path) {
                 // Declared outside the inner scope: it is filled without the GIL and turned into
                 // a dict once the GIL is back.
                 zoverar_python::LoadReport report;
                 {
                     py::gil_scoped_release released;
                     report = self.loadFile(path);
                 }
                 return loadReport(report);
             })
        .def("load_text",
             [](SessionEngine& self, const py::bytes& text) {
                 // Copied out of the Python object while the GIL is held, then moved into the
                 // engine.
                 std::string bytes = text;
                 zoverar_python::LoadReport report;
                 {
                     py::gil_scoped_release released;
                     report = self.loadText(std::move(bytes));
                 }
                 return loadReport(report);
             })
        .def("set",
             [](SessionEngine& self, const std::string& channel, const std::string& ms, const std::string& spec,
                bool slide) {
                 zoverar_python::SetReport report;
                 {
                     // set() may wait here for renders that hold the schedule lock; other Python
                     // threads run on meanwhile.
                     py::gil_scoped_release released;
                     report = self.set(channel, ms, spec, slide);
                 }
                 // In the order of SetReport::End, which indexes it.
                 static const char* const ends[] = {"placed", "refused", "out_of_range"};
                 return py::make_tuple(ends[static_cast<int>(report.end)], report.message,
                                       report.warning ? py::object(py::str(*report.warning)) : py::object(py::none()));
             })
        .def_property_readonly("frames", &SessionEngine::frames)
        .def_property_readonly("events", &SessionEngine::events)
        .def("peak",
             [](const SessionEngine& self) {
                 const player::SessionPeak peak = self.peak();
                 return py::make_tuple(peak.level, peak.time, peak.overFrom);
             })
        .def("schedule",
             [](const SessionEngine& self) {
                 // One snapshot feeds all the columns, so row i describes the same voice in each
                 // of them.
                 const auto voices = self.schedule();
                 using V = zoverar_python::ScheduledVoice;
                 py::dict out;
                 out["channel"] = column<int32_t>(voices, [](const V& v) { return v.channel; });
                 out["frame"] = column<int32_t>(voices, [](const V& v) { return v.frame; });
                 out["silent"] = column<bool>(voices, [](const V& v) { return v.silent; });
                 out["slides"] = column<bool>(voices, [](const V& v) { return v.slides; });
                 out["kind"] = column<int8_t>(voices, [](const V& v) { return v.kind; });
                 out["colour"] = column<int8_t>(voices, [](const V& v) { return v.colour; });
                 out["carrier"] = column<double>(voices, [](const V& v) { return v.carrier; });
                 out["beat"] = column<double>(voices, [](const V& v) { return v.beat; });
                 out["rate"] = column<double>(voices, [](const V& v) { return v.rate; });
                 out["amplitude"] = column<double>(voices, [](const V& v) { return v.amplitude; });
                 // Names vary in length, so they make a list instead of an array; a voice without
                 // a recording has an empty string, which keeps the rows aligned.
                 py::list recordings;
                 for (const V& v : voices) recordings.append(v.recording);
                 out["recording"] = recordings;
                 return out;
             })
        .def("listing", &SessionEngine::listing)
        .def("render",
             [](const SessionEngine& self, int32_t start, int32_t frames, unsigned threads) {
                 // Rows are frames and columns the two channels, contiguous in memory, so the
                 // engine writes its interleaved samples straight in: 44100 frames take 176400
                 // bytes.
                 py::array_t<int16_t> out({static_cast<py::ssize_t>(frames), py::ssize_t{2}});
                 int16_t* to = out.mutable_data();
                 {
                     py::gil_scoped_release released;
                     self.render(start, frames, threads, to);
                 }
                 return out;
             })
        .def("render_float",
             [](const SessionEngine& self, int32_t start, int32_t frames, unsigned threads) {
                 // The same shape in 4-byte floats, so twice the memory of render(): 8 bytes a
                 // frame.
                 py::array_t<float> out({static_cast<py::ssize_t>(frames), py::ssize_t{2}});
                 float* to = out.mutable_data();
                 {
                     py::gil_scoped_release released;
                     self.renderFloat(start, frames, threads, to);
                 }
                 return out;
             })
        .def("blocks",
             [](std::shared_ptr<SessionEngine> self, int32_t start, int32_t end, int32_t block) {
                 // Moves the share of the engine into the reader, which keeps the session alive
                 // even if Python drops its Engine first.
                 return Blocks(std::move(self), start, end, block);
             })
        .def("write", [](const SessionEngine& self, const std::string& path, unsigned threads) {
            // The path is already a C++ string, so the whole call runs without the GIL. A
            // PlayerMessage thrown by write() unwinds through this guard, which takes the GIL back
            // before the translator raises the Python exception.
            py::gil_scoped_release released;
            self.write(path, threads);
        });
}
