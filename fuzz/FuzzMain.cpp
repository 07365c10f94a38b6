// The one fuzz program's entry points: it runs the target named by the name
// it was started under (build-asan/fuzz_<Target>, a link to the program), or
// by MC_FUZZ_TARGET where that is set.

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const fuzz::Target* g_target = nullptr;

std::string targetName(const char* program) {
    if (const char* named = std::getenv("MC_FUZZ_TARGET"); named && *named) return named;
    std::string name = program ? program : "";
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    const std::string prefix = "fuzz_";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string name = targetName(argc && *argc > 0 ? (*argv)[0] : nullptr);
    for (std::size_t i = 0; i < fuzz::kTargetCount; ++i)
        if (name == fuzz::kTargets[i].name) g_target = &fuzz::kTargets[i];
    if (!g_target) {
        std::fprintf(stderr, "no fuzz target \"%s\": run the program as fuzz_<Target> or set MC_FUZZ_TARGET to one of:",
                     name.c_str());
        for (std::size_t i = 0; i < fuzz::kTargetCount; ++i) std::fprintf(stderr, " %s", fuzz::kTargets[i].name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    return g_target->initialize ? g_target->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return g_target->testOneInput(data, size);
}
