// The plot's picture as JSON, for the page to paint on its canvas: the
// very display list that the player's --plot paints.
#pragma once

#include <string>

#include "plot_layout.h"

namespace studio {

// The layout as { width, height, axis: { left, right, start, end },
// panels: [ { quantity: "beat" | "carrier" | "amplitude", top, bottom, lo,
// hi, yLo, yHi } ], channels: [ { num, colour } ],
// ops: [ { op: "fill" | "stroke" | "rect" | "clip" | "unclip" | "text", ... } ] }.
std::string pictureJson(const player::PlotLayout& layout);

}  // namespace studio
