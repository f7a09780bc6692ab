// The table of known voice types, in the order spec texts are offered.
#include "voice_types.h"

#include "binaural.h"
#include "noise.h"
#include "pulse.h"
#include "recording_bed.h"

namespace zoverar {

const voice_type voice_types[] = {
    {bed_init, bed_silent_copy, bed_term, bed_slide, bed_hand_over, bed_gen, bed_dump, bed_view, bed_seek,
     sizeof(bed_voice), copy_voice_record<bed_voice>},
    {binaural_init, binaural_silent_copy, binaural_term, binaural_slide, binaural_hand_over, binaural_gen,
     binaural_dump, binaural_view, binaural_seek, sizeof(binaural_voice), copy_voice_record<binaural_voice>},
    {noise_init, noise_silent_copy, noise_term, noise_slide, noise_hand_over, noise_gen, noise_dump, noise_view,
     noise_seek, sizeof(noise_voice), copy_voice_record<noise_voice>},
    {pulse_init, pulse_silent_copy, pulse_term, pulse_slide, pulse_hand_over, pulse_gen, pulse_dump, pulse_view,
     pulse_seek, sizeof(pulse_voice), copy_voice_record<pulse_voice>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

const voice_type* const recording_type = &voice_types[RECORDING_ROW];

}  // namespace zoverar
