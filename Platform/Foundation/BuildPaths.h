#pragma once
// Where this build's checkout and build folder are. The two paths live in one
// generated source (tools/cmake/BuildPaths.cpp.in), so that no other compile
// command names a folder of the machine and the compiler cache can reuse
// objects built in another checkout.

namespace buildpaths {

const char* sourceDir();  // the checkout (holds Resources/, Tests/, tools/)
const char* binaryDir();  // the build folder (holds the tool programs, Resources-generated/)

} // namespace buildpaths
