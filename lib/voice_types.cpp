// The table of known voice types, in the order spec texts are offered.
#include "binaural.h"
#include "engine.h"

namespace zoverar {

const voice_type voice_types[] = {
    {bin_init, bin_offdup, bin_term, bin_slide, bin_xfer, bin_gen, bin_dump, bin_view},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace zoverar
