#include "elf_program.h"

#include <elf.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "file_descriptor.h"

namespace confinement {

std::optional<std::string> elfInterpreter(int fd) {
    Elf64_Ehdr header;
    if (!readAt(fd, &header, sizeof header, 0)) return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != EM_X86_64 ||
        (header.e_type != ET_EXEC && header.e_type != ET_DYN) ||
        header.e_phentsize != sizeof(Elf64_Phdr)) {
        return std::nullopt;
    }
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!readAt(fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment)) {
            return std::nullopt;
        }
        if (segment.p_type != PT_INTERP) continue;
        if (segment.p_filesz < 2 || segment.p_filesz > PATH_MAX) return std::nullopt;
        std::string path(segment.p_filesz, '\0');
        if (!readAt(fd, path.data(), path.size(), segment.p_offset)) return std::nullopt;
        if (path.back() != '\0' || path.find('\0') != path.size() - 1) return std::nullopt;
        path.pop_back();
        return path;
    }
    return std::string();
}

std::vector<std::string> libraryFolders(int fd, const std::string& origin) {
    Elf64_Ehdr header;
    if (!readAt(fd, &header, sizeof header, 0) || header.e_phnum > 256) return {};
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!segments.empty() &&
        !readAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff)) {
        return {};
    }
    // A virtual address as an offset in the file.
    const auto fileOffset = [&segments](std::uint64_t address) -> std::optional<std::uint64_t> {
        for (const Elf64_Phdr& segment : segments) {
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
                address - segment.p_vaddr < segment.p_filesz) {
                return segment.p_offset + (address - segment.p_vaddr);
            }
        }
        return std::nullopt;
    };
    std::optional<std::uint64_t> strings;
    std::vector<std::uint64_t> paths;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        std::vector<Elf64_Dyn> entries(std::min<std::uint64_t>(segment.p_filesz, 1 << 16) /
                                       sizeof(Elf64_Dyn));
        if (!readAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), segment.p_offset)) {
            return {};
        }
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_STRTAB) strings = fileOffset(entry.d_un.d_ptr);
            if (entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH)
                paths.push_back(entry.d_un.d_val);
        }
    }
    std::vector<std::string> folders;
    if (!strings) return folders;
    for (const std::uint64_t at : paths) {
        std::string text(4096, '\0');
        const ssize_t got = ::pread(fd, text.data(), text.size(), off_t(*strings + at));
        if (got <= 0) continue;
        text.resize(std::strlen(text.c_str()));
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t colon = std::min(text.find(':', from), text.size());
            std::string folder = text.substr(from, colon - from);
            from = colon + 1;
            for (const char* name : {"$ORIGIN", "${ORIGIN}"}) {
                const std::size_t length = std::strlen(name);
                if (folder.compare(0, length, name) == 0) folder = origin + folder.substr(length);
            }
            if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        }
    }
    return folders;
}

}  // namespace confinement
