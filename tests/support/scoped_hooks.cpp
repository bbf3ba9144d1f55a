/*
 * Redirects the process-wide data folder variable for an object's lifetime, so overlapping objects
 * must be destroyed in reverse order.
 */
#include "support/scoped_hooks.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace notarion::testworld {

namespace fs = std::filesystem;

namespace {
constexpr char kDataDirVariable[] = "NOTARION_DATA_DIR";
}  // namespace

ScopedDataDir::ScopedDataDir() {
    if (const char* v = std::getenv(kDataDirVariable)) previous_ = v;
    std::string tmpl = (fs::temp_directory_path() / "notarion-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real path.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary data folder");
    path_ = tmpl;
    setenv(kDataDirVariable, path_.c_str(), 1);
}

ScopedDataDir::~ScopedDataDir() {
    if (previous_) setenv(kDataDirVariable, previous_->c_str(), 1);
    else unsetenv(kDataDirVariable);
    // With an error code, a failed removal doesn't throw, which would terminate the program here.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace notarion::testworld
