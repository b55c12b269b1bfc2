// libFuzzer target for the one decision about outside text: which text is accepted as c,
// and as what value. Any bytes, taken as a C string up to the first NUL, as an argument
// would be; the oracle is strtod's value tested without the accept rule's own comparisons.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size); // NUL-terminated copy

    double c;
    bool ok = parsec(text.c_str(), &c);

    double v = strtod(text.c_str(), nullptr); // what atof is defined to return
    bool want = std::isfinite(v) && !std::isless(v, 1.999) && !std::isgreater(v, 20.01);
    if (ok != want || std::memcmp(&c, &v, sizeof c) != 0) // the value stored is atof's, bit for bit
        abort();
    return 0;
}
