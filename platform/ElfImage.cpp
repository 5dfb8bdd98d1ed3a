/*
 * Vets an ELF image in memory before it is loaded. CheckElfImage goes from the file header to the
 * program header table and then to the segments, and proves with Fits that a range lies inside the
 * image before reading it. The first failed check ends the run through Fail, which stores the
 * reason if the caller wants one.
 */
#include "platform/ElfImage.h"

#include <elf.h>

#include <cstring>

namespace platform {
namespace {

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "no ELF machine code for this target"
#endif

bool Fits(std::uint64_t offset, std::uint64_t length, std::size_t size)
{
    // Subtracting avoids the wraparound that offset + length could suffer. For size 100, offset 90
    // and length 20, 20 exceeds the remaining 10, so the range is refused.
    return offset <= size && length <= size - offset;
}

bool Fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool CheckElfImage(const void* bytes, std::size_t size, std::string* why)
{
    if (!bytes || size < sizeof(Elf64_Ehdr))
        return Fail(why, "image too small for an ELF header");
    const auto* base = static_cast<const unsigned char*>(bytes);
    Elf64_Ehdr header;
    // Copied out because the bytes need not be aligned for the struct.
    std::memcpy(&header, base, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return Fail(why, "not an ELF image");
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_ident[EI_VERSION] != EV_CURRENT || header.e_machine != kMachine)
        return Fail(why, "ELF image for another machine");
    if (header.e_type != ET_DYN)
        return Fail(why, "ELF image is not a shared object");
    // The loop below steps by sizeof(Elf64_Phdr), so the table must use exactly that entry size.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        !Fits(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr), size))
        return Fail(why, "ELF program headers outside the image");

    bool loadable = false;
    bool dynamic = false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, base + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        if (!Fits(segment.p_offset, segment.p_filesz, size))
            return Fail(why, "ELF segment outside the image (truncated?)");
        if (segment.p_type == PT_LOAD) {
            // Memory may exceed the file part, as for zero-filled data, but not the reverse.
            if (segment.p_filesz > segment.p_memsz)
                return Fail(why, "ELF segment larger on file than in memory");
            loadable = true;
        } else {
            dynamic = true;
        }
    }
    if (!loadable || !dynamic)
        return Fail(why, "ELF image has no loadable dynamic segments");
    return true;
}

} // namespace platform
