#pragma once
// The decoder configuration record of an H.264 or H.265 track (the body of
// the avcC or hvcC box): its parameter sets behind 2-byte lengths, and the
// word that its samples' units are behind 4-byte lengths. An MP4 sample
// entry holds it, and a decoder given it as extradata takes packets of
// 4-byte lengths.
//
// Threads: plain functions, no state.

#include "outside/vxplay/NalUnits.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace vxplay {

// True for the codecs whose packets the player turns into units behind lengths.
bool hasDecoderConfig(AVCodecID codec);

// The record made of the parameter sets among units (H.264: sequence,
// picture and sequence extension sets; H.265: video, sequence and picture
// sets); other units are left out. Without a sequence parameter set the
// record holds none and its profile and level read 0: a decoder then takes
// the sets the packets carry.
std::vector<uint8_t> makeDecoderConfig(AVCodecID codec, const uint8_t* data, const std::vector<NalSpan>& units);

// How many sequence parameter sets a record holds; 0 also for bytes that are
// no record.
int decoderConfigSequenceSets(AVCodecID codec, const uint8_t* config, int size);

}  // namespace vxplay
