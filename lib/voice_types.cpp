// The table of known voice types, in the order spec texts are offered.
#include "voice_types.h"

#include "binaural.h"
#include "noise.h"
#include "pulse.h"
#include "recording_bed.h"

namespace zoverar {

// Rows are filled by position, so each must follow the member order of voice_type, and its sizeof
// and copy_voice_record must name the same record type. RECORDING_ROW and BINAURAL_ROW index the
// first two rows, so a new type belongs after them and before the null row, where tono_spec_note's
// loop stops.
const voice_type voice_types[] = {
    {bed_init, bed_offdup, bed_term, bed_slide, bed_xfer, bed_gen, bed_dump, bed_view, bed_seek,
     sizeof(bed_voice), copy_voice_record<bed_voice>},
    {bin_init, bin_offdup, bin_term, bin_slide, bin_xfer, bin_gen,
     bin_dump, bin_view, bin_seek, sizeof(bin_voice), copy_voice_record<bin_voice>},
    {noise_init, noise_offdup, noise_term, noise_slide, noise_xfer, noise_gen, noise_dump, noise_view,
     noise_seek, sizeof(noise_voice), copy_voice_record<noise_voice>},
    {pulse_init, pulse_offdup, pulse_term, pulse_slide, pulse_xfer, pulse_gen, pulse_dump, pulse_view,
     pulse_seek, sizeof(pulse_voice), copy_voice_record<pulse_voice>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

}  // namespace zoverar
