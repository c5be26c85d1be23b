// libFuzzer target for the settings file's reader and writer. Any text must load and store
// without a crash, a hang or undefined behaviour, and what is stored must read back the same.

#include "params/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {'.', ','}) {
        spirocut::JobParameters job;
        spirocut::LoadSettingsText(text, job, separator);
        Check(!(job.L > job.toolL));
        Check(job.Header.size() <= 2047 && job.Footer.size() <= 2047);

        // A second store of the stored text changes nothing, and it reads back as the record.
        const std::string stored = spirocut::StoreSettingsText(text, job, separator);
        Check(spirocut::StoreSettingsText(stored, job, separator) == stored);
        spirocut::JobParameters reloaded;
        spirocut::LoadSettingsText(stored, reloaded, separator);
        Check(spirocut::StoreSettingsText("", reloaded, separator) ==
              spirocut::StoreSettingsText("", job, separator));
        Check(reloaded.Header == job.Header && reloaded.Footer == job.Footer);
    }
    return 0;
}
