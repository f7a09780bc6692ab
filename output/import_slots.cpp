// Redirecting one loaded library's calls through the slots of its own import
// table. The dynamic loader fills, for each function that a library imports,
// a slot that the library calls through: one of its procedure linkage table
// (a "jump slot") or, when the library was built to call without that table
// (-fno-plt), one of its global offset table (a "global data" slot). Writing
// another address into the slot changes where that library's calls go, and
// nobody else's.
#include "import_slots.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <iterator>

namespace out_portaudio {
namespace {

// The relocation kinds that fill a slot with a function's address, on the
// processors known here; elsewhere nothing is redirected.
#if defined(__x86_64__)
constexpr std::uint32_t jump_slot = R_X86_64_JUMP_SLOT;
constexpr std::uint32_t global_data = R_X86_64_GLOB_DAT;
#elif defined(__i386__)
constexpr std::uint32_t jump_slot = R_386_JMP_SLOT;
constexpr std::uint32_t global_data = R_386_GLOB_DAT;
#elif defined(__aarch64__)
constexpr std::uint32_t jump_slot = R_AARCH64_JUMP_SLOT;
constexpr std::uint32_t global_data = R_AARCH64_GLOB_DAT;
#elif defined(__arm__)
constexpr std::uint32_t jump_slot = R_ARM_JUMP_SLOT;
constexpr std::uint32_t global_data = R_ARM_GLOB_DAT;
#else
#define OUT_PORTAUDIO_NO_KNOWN_SLOTS 1
#endif

struct redirected_slot {
    void** address;
    void* former;
};

// Every slot written so far, to be given back. A library imports each
// printing function once, through one or two slots.
redirected_slot redirected[16];
std::size_t redirected_count = 0;

struct search {
    const void* inside;
    const import_redirect* redirects;
    std::size_t count;
    std::size_t written = 0;
};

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

#if __ELF_NATIVE_CLASS == 64
constexpr std::size_t symbol_of(std::uint64_t info) { return static_cast<std::size_t>(ELF64_R_SYM(info)); }
constexpr std::uint32_t kind_of(std::uint64_t info) { return static_cast<std::uint32_t>(ELF64_R_TYPE(info)); }
#else
constexpr std::size_t symbol_of(std::uint32_t info) { return static_cast<std::size_t>(ELF32_R_SYM(info)); }
constexpr std::uint32_t kind_of(std::uint32_t info) { return static_cast<std::uint32_t>(ELF32_R_TYPE(info)); }
#endif

bool already_redirected(void** address) {
    for (std::size_t i = 0; i < redirected_count; ++i)
        if (redirected[i].address == address) return true;
    return false;
}

// Writes `value` into one slot. A slot in the part that the loader made
// read-only after relocating it (all of them, for a library linked to bind
// at load time) is opened for the write and closed again.
bool write_slot(const dl_phdr_info* info, void** address, void* value) {
    const bool read_only = holds(info, reinterpret_cast<std::uintptr_t>(address), PT_GNU_RELRO);
    const auto page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(page_size - 1));
    if (read_only && mprotect(page, page_size, PROT_READ | PROT_WRITE) != 0) return false;
    *address = value;
    if (read_only) mprotect(page, page_size, PROT_READ);
    return true;
}

#if !defined(OUT_PORTAUDIO_NO_KNOWN_SLOTS)
template <class Relocation>
void redirect_in(const dl_phdr_info* info, search& s, const ElfW(Sym)* symbols, const char* names,
                 const Relocation* relocations, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t kind = kind_of(relocations[i].r_info);
        const std::size_t symbol = symbol_of(relocations[i].r_info);
        if ((kind != jump_slot && kind != global_data) || symbol == 0) continue;
        const char* name = names + symbols[symbol].st_name;
        for (std::size_t r = 0; r < s.count; ++r) {
            if (std::strcmp(name, s.redirects[r].name) != 0) continue;
            auto* address = reinterpret_cast<void**>(info->dlpi_addr + relocations[i].r_offset);
            // A table may list a slot twice (the linkage table's relocations
            // inside the general ones): its former value is the first one.
            if (already_redirected(address) || redirected_count == std::size(redirected)) break;
            void* former = *address;
            if (write_slot(info, address, s.redirects[r].replacement)) {
                redirected[redirected_count++] = {address, former};
                ++s.written;
            }
            break;
        }
    }
}
#endif

// For the loaded object that holds `inside`: redirects its slots; stops the
// walk there.
int redirect_object(dl_phdr_info* info, std::size_t, void* data) {
    search& s = *static_cast<search*>(data);
    if (!holds(info, reinterpret_cast<std::uintptr_t>(s.inside), PT_LOAD)) return 0;
    // The program itself never counts: its own calls must go where it meant.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 1;
#if defined(OUT_PORTAUDIO_NO_KNOWN_SLOTS)
    return 1;
#else
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    if (dynamic == nullptr) return 1;

    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    ElfW(Addr) linkage = 0, rela = 0, rel = 0;
    std::size_t linkage_size = 0, rela_size = 0, rel_size = 0;
    ElfW(Sxword) linkage_kind = 0;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
        case DT_SYMTAB: symbols = dynamic_address<ElfW(Sym)>(info, d->d_un.d_ptr); break;
        case DT_STRTAB: names = dynamic_address<char>(info, d->d_un.d_ptr); break;
        case DT_JMPREL: linkage = d->d_un.d_ptr; break;
        case DT_PLTRELSZ: linkage_size = d->d_un.d_val; break;
        case DT_PLTREL: linkage_kind = static_cast<ElfW(Sxword)>(d->d_un.d_val); break;
        case DT_RELA: rela = d->d_un.d_ptr; break;
        case DT_RELASZ: rela_size = d->d_un.d_val; break;
        case DT_REL: rel = d->d_un.d_ptr; break;
        case DT_RELSZ: rel_size = d->d_un.d_val; break;
        default: break;
        }
    }
    if (symbols == nullptr || names == nullptr) return 1;

    if (linkage != 0 && linkage_kind == DT_RELA)
        redirect_in(info, s, symbols, names, dynamic_address<ElfW(Rela)>(info, linkage),
                    linkage_size / sizeof(ElfW(Rela)));
    if (linkage != 0 && linkage_kind == DT_REL)
        redirect_in(info, s, symbols, names, dynamic_address<ElfW(Rel)>(info, linkage),
                    linkage_size / sizeof(ElfW(Rel)));
    if (rela != 0)
        redirect_in(info, s, symbols, names, dynamic_address<ElfW(Rela)>(info, rela), rela_size / sizeof(ElfW(Rela)));
    if (rel != 0)
        redirect_in(info, s, symbols, names, dynamic_address<ElfW(Rel)>(info, rel), rel_size / sizeof(ElfW(Rel)));
    return 1;
#endif
}

// The object that holds `address`, for giving a slot back.
int find_object(dl_phdr_info* info, std::size_t, void* data) {
    auto* slot = static_cast<redirected_slot*>(data);
    if (!holds(info, reinterpret_cast<std::uintptr_t>(slot->address), PT_LOAD)) return 0;
    write_slot(info, slot->address, slot->former);
    return 1;
}

}  // namespace

std::size_t redirect_imports(const void* inside, const import_redirect* redirects, std::size_t count) {
    search s{inside, redirects, count};
    dl_iterate_phdr(redirect_object, &s);
    return s.written;
}

void undo_import_redirects() {
    for (std::size_t i = 0; i < redirected_count; ++i) dl_iterate_phdr(find_object, &redirected[i]);
    redirected_count = 0;
}

}  // namespace out_portaudio
