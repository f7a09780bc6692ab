// PortAudio's diagnostics, where its shared library offers no hook for them.
// It prints them with vfprintf on standard error, called through the slot
// of its own import table that the loader filled with the C library's
// vfprintf. That one slot is pointed at a function that drops what goes to
// standard error and hands everything else on; nothing outside PortAudio's
// library calls through it.
#include "portaudio_chatter.h"

#include <link.h>
#include <portaudio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace out_portaudio {
namespace {

using Vfprintf = int (*)(std::FILE*, const char*, std::va_list);

int drop_on_stderr(std::FILE* stream, const char* format, std::va_list args) {
    if (stream == stderr) return 0;
    return std::vfprintf(stream, format, args);
}

bool holds(const dl_phdr_info* info, std::uintptr_t address, ElfW(Word) type) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == type && address >= first && address < first + segment.p_memsz) return true;
    }
    return false;
}

// An address from the dynamic section: the loader makes most of them
// absolute as it loads an object, but on some systems leaves them relative
// to the object's base.
template <class T>
const T* dynamic_address(const dl_phdr_info* info, ElfW(Addr) value) {
    if (value < info->dlpi_addr) value += info->dlpi_addr;
    return reinterpret_cast<const T*>(value);
}

// The symbol that a relocation of this system's object format refers to.
constexpr std::size_t symbol_index(std::uint64_t info) {
    return static_cast<std::size_t>(__ELF_NATIVE_CLASS == 64 ? ELF64_R_SYM(info) : ELF32_R_SYM(info));
}

// Writes the replacement into one slot. A slot in the part that the loader
// made read-only after relocating it is opened for the write and closed again.
void redirect(const dl_phdr_info* info, ElfW(Addr) offset) {
    const std::uintptr_t address = info->dlpi_addr + offset;
    const bool readOnly = holds(info, address, PT_GNU_RELRO);
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (readOnly && mprotect(page, pageSize, PROT_READ | PROT_WRITE) != 0) return;
    *reinterpret_cast<Vfprintf*>(address) = drop_on_stderr;
    if (readOnly) mprotect(page, pageSize, PROT_READ);
}

// For the loaded object that holds `target`: redirects each of its calls
// through the procedure linkage table to vfprintf.
int redirect_vfprintf_of(dl_phdr_info* info, std::size_t, void* target) {
    // The program itself never counts: its own messages must pass.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    if (!holds(info, reinterpret_cast<std::uintptr_t>(target), PT_LOAD)) return 0;

    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    if (dynamic == nullptr) return 1;

    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    ElfW(Addr) table = 0;
    std::size_t tableSize = 0;
    ElfW(Sxword) tableKind = 0;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
        case DT_SYMTAB: symbols = dynamic_address<ElfW(Sym)>(info, d->d_un.d_ptr); break;
        case DT_STRTAB: names = dynamic_address<char>(info, d->d_un.d_ptr); break;
        case DT_JMPREL: table = d->d_un.d_ptr; break;
        case DT_PLTRELSZ: tableSize = d->d_un.d_val; break;
        case DT_PLTREL: tableKind = static_cast<ElfW(Sxword)>(d->d_un.d_val); break;
        default: break;
        }
    }
    if (symbols == nullptr || names == nullptr || table == 0) return 1;

    auto each = [&](const auto* relocations, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t index = symbol_index(relocations[i].r_info);
            if (index != 0 && std::strcmp(names + symbols[index].st_name, "vfprintf") == 0)
                redirect(info, relocations[i].r_offset);
        }
    };
    if (tableKind == DT_RELA)
        each(dynamic_address<ElfW(Rela)>(info, table), tableSize / sizeof(ElfW(Rela)));
    else if (tableKind == DT_REL)
        each(dynamic_address<ElfW(Rel)>(info, table), tableSize / sizeof(ElfW(Rel)));
    return 1;
}

}  // namespace

void quiet_portaudio_chatter() {
    // Before PortAudio has started any thread of its own.
    static const bool done = [] {
        dl_iterate_phdr(redirect_vfprintf_of, reinterpret_cast<void*>(&Pa_Initialize));
        return true;
    }();
    static_cast<void>(done);
}

}  // namespace out_portaudio
