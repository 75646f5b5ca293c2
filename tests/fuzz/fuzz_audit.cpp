// Audit texts: any hex text unscrambles or raises the conversion error, and
// whatever unscrambles scrambles back to the same characters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "race/Conversions.h"
#include "race/RaceDatabase.h"
#include "base/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int n = 1 + data[0] % 20;
    const Text hex = BytesToText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const Text key(DefaultAuditKey);
    try {
        const Text plain = UnscrambleAuditText(n, hex, key);
        if (plain.size() > hex.size())
            std::abort();
        if (UnscrambleAuditText(n, ScrambleAuditText(n, plain, key), key) != plain)
            std::abort();
    } catch (const ConvertError&) {
    }
    return 0;
}
