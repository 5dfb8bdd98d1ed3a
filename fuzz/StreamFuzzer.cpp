// Scene-stream loader: any input either fails cleanly or loads a graph that saves, loads and
// saves again to the same bytes.

#include "tests/engine/core/StreamRoundTrip.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (Vesk::Fixture::RegisterRoundTripClasses(), true);
    (void)registered;
    if (size > 1 << 20) return 0;
    const std::int32_t live = Vesk::Object::GetLiveCount();
    const Vesk::Fixture::RoundTrip result = Vesk::Fixture::CheckRoundTrip(data, size);
    if (result != Vesk::Fixture::RoundTrip::Rejected && result != Vesk::Fixture::RoundTrip::Stable) std::abort();
    if (Vesk::Object::GetLiveCount() != live) std::abort();  // nothing read may outlive the streams
    return 0;
}
