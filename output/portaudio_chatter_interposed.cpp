// PortAudio's diagnostics, where its shared library offers no hook for them.
// It prints them with vfprintf on standard error; this program's own vfprintf
// takes the place of the C library's for every caller, drops what PortAudio's
// code writes on standard error and hands everything else on unchanged.
#include "portaudio_chatter.h"

// The C library's header may otherwise define vfprintf inline.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <link.h>
#include <portaudio.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace out_portaudio {
namespace {

// The addresses that PortAudio's library occupies; both 0 until it is found.
std::atomic<std::uintptr_t> portaudioBegin{0};
std::atomic<std::uintptr_t> portaudioEnd{0};

// Finds the shared object that holds `target` and records its extent. The
// program itself never counts: its own messages must pass.
int find_portaudio(dl_phdr_info* info, std::size_t, void* target) {
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(target);
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t last = first + segment.p_memsz;
        holds = holds || (address >= first && address < last);
        if (first < begin) begin = first;
        if (last > end) end = last;
    }
    if (!holds) return 0;
    portaudioBegin.store(begin, std::memory_order_relaxed);
    portaudioEnd.store(end, std::memory_order_release);
    return 1;
}

bool written_by_portaudio(const void* caller) {
    const std::uintptr_t end = portaudioEnd.load(std::memory_order_acquire);
    const std::uintptr_t begin = portaudioBegin.load(std::memory_order_relaxed);
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    return address >= begin && address < end;
}

using Vfprintf = int (*)(std::FILE*, const char*, std::va_list);

// The vfprintf that this program's own one stands in front of.
Vfprintf next_vfprintf() {
    static std::atomic<Vfprintf> next{nullptr};
    Vfprintf found = next.load(std::memory_order_acquire);
    if (found == nullptr) {
        found = reinterpret_cast<Vfprintf>(dlsym(RTLD_NEXT, "vfprintf"));
        next.store(found, std::memory_order_release);
    }
    return found;
}

}  // namespace

void quiet_portaudio_chatter() {
    if (portaudioEnd.load(std::memory_order_acquire) != 0) return;
    dl_iterate_phdr(find_portaudio, reinterpret_cast<void*>(&Pa_Initialize));
}

}  // namespace out_portaudio

extern "C" int vfprintf(std::FILE* __restrict stream, const char* __restrict format, std::va_list args) {
    if (stream == stderr && out_portaudio::written_by_portaudio(__builtin_return_address(0))) return 0;
    return out_portaudio::next_vfprintf()(stream, format, args);
}
