// SPDX-License-Identifier: GPL-3.0-or-later
// vortan-help FILE: reads a compiled help file and writes its whole archive on standard output
// (the format is in help/helpstream.h).
//
// The help library cannot be trusted with a damaged file: one changed byte can make it divide
// by zero, read out of bounds or ask for gigabytes. So the IDE never calls it; this short-lived
// process does, under a memory and processor-time limit, and whatever goes wrong here ends this
// process only.
#include "help/helpstream.h"

#include <chm_lib.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORTAN_HELP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTAN_HELP_ASAN 1
#endif
#endif

#ifdef VORTAN_HELP_ASAN
// AddressSanitizer reserves terabytes of address space for its shadow memory and cannot start
// under an address-space limit, so a sanitizer build caps single allocations through its own
// allocator instead: an oversized request fails as it would under the limit.
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=512:allocator_may_return_null=1";
}
#endif

namespace {

constexpr rlim_t kMaxMemory = 512u * 1024u * 1024u;
// Reading a whole help file takes milliseconds; a damaged one can make the library loop.
constexpr rlim_t kMaxCpuSeconds = 4;

const char* const kInternalFiles[] = {"/#SYSTEM", "/#IVB", "/#STRINGS"};

void Limit(int resource, rlim_t value) {
    const rlimit r{value, value};
    setrlimit(resource, &r);
}

void SetLimits() {
#ifndef VORTAN_HELP_ASAN
    Limit(RLIMIT_AS, kMaxMemory);
#endif
    // The soft limit sends SIGXCPU, the hard one a second later SIGKILL.
    const rlimit cpu{kMaxCpuSeconds, kMaxCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    Limit(RLIMIT_CORE, 0);
}

class Writer {
public:
    void Byte(std::uint8_t b) { Bytes(&b, 1); }
    void Word(std::uint32_t w) {
        const unsigned char le[4] = {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16),
                                     std::uint8_t(w >> 24)};
        Bytes(le, 4);
    }
    void Bytes(const void* data, std::size_t n) {
        m_total += n;
        if (m_total > HelpStream::kMaxStream) std::exit(HelpStream::kExitTooLarge);
        if (n && std::fwrite(data, 1, n, stdout) != n) std::exit(HelpStream::kExitTooLarge);
    }
    std::uint64_t Room() const { return HelpStream::kMaxStream - m_total; }

private:
    std::uint64_t m_total = 0;
};

int CollectFile(chmFile*, chmUnitInfo* ui, void* context) {
    auto* names = static_cast<std::vector<std::string>*>(context);
    const std::string path = ui->path;
    if (path.empty() || path.back() == '/') return CHM_ENUMERATOR_CONTINUE;
    if (names->size() >= HelpStream::kMaxFiles) std::exit(HelpStream::kExitTooLarge);
    names->push_back(path);
    return CHM_ENUMERATOR_CONTINUE;
}

// Writes one file record; false when the archive has no such file.
bool WriteFile(chmFile* chm, Writer& out, std::uint8_t kind, const std::string& name) {
    chmUnitInfo ui{};
    if (chm_resolve_object(chm, name.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return false;
    if (name.size() > HelpStream::kMaxName) std::exit(HelpStream::kExitTooLarge);
    // An object longer than what is left of the stream cannot be sent anyway.
    if (ui.length > out.Room()) std::exit(HelpStream::kExitTooLarge);
    std::vector<unsigned char> data(std::size_t(ui.length));
    LONGINT64 got = 0;
    if (ui.length > 0) got = chm_retrieve_object(chm, &ui, data.data(), 0, LONGINT64(ui.length));
    if (got < 0) got = 0;
    out.Byte(kind);
    out.Word(std::uint32_t(name.size()));
    out.Bytes(name.data(), name.size());
    out.Word(std::uint32_t(got));
    out.Bytes(data.data(), std::size_t(got));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("uso: vortan-help ARQUIVO.chm\n", stderr);
        return HelpStream::kExitUsage;
    }
    SetLimits();
    Writer out;
    out.Bytes(HelpStream::kMagic, sizeof HelpStream::kMagic);
    chmFile* chm = chm_open(argv[1]);
    // Every compiled help file has a #SYSTEM table; a file whose directory does not show it
    // (the library gives up quietly when an allocation fails) is as unreadable as one it
    // refuses.
    chmUnitInfo system{};
    if (chm && chm_resolve_object(chm, "/#SYSTEM", &system) != CHM_RESOLVE_SUCCESS) {
        chm_close(chm);
        chm = nullptr;
    }
    if (!chm) {
        out.Byte(HelpStream::kCannotOpen);
        std::fflush(stdout);
        return HelpStream::kExitCannotOpen;
    }
    std::vector<std::string> names;
    chm_enumerate(chm, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFile, &names);
    std::uint32_t count = 0;
    for (const std::string& name : names)
        count += WriteFile(chm, out, HelpStream::kListedFile, name);
    for (const char* name : kInternalFiles)
        count += WriteFile(chm, out, HelpStream::kInternalFile, name);
    chm_close(chm);
    out.Byte(HelpStream::kEnd);
    out.Word(count);
    return std::fflush(stdout) == 0 ? HelpStream::kExitOk : HelpStream::kExitTooLarge;
}
