// The plot's picture as JSON.
#include "picture_json.h"

#include <vector>

#include "json_text.h"

namespace studio {

namespace {

// Adds its four fields to the object the caller has open and closes nothing, so rect and clip can
// share it.
void putRectangle(JsonText& json, const player::PlotOp& op) {
    json.key("x").number(op.x).key("y").number(op.y).key("w").number(op.w).key("h").number(op.h);
}

// Every array opened here is closed here, while the op's own object stays open for putOp() to end.
void putStroke(JsonText& json, const player::PlotOp& op) {
    json.key("width").number(op.width).key("dash");
    // An empty dash list is written as null, not as [], so a reader must test for null before
    // using it as a list.
    if (op.dash.empty()) {
        json.null();
    } else {
        json.beginArray();
        for (const double length : op.dash) json.number(length);
        json.endArray();
    }
    json.key("join").string("round").key("paths").beginArray();
    for (const std::vector<player::PlotPoint>& path : op.paths) {
        // Flat, x0, y0, x1, y1, ...: a path of thousands of points stays small.
        json.beginArray();
        // Points (1, 2) and (3.5, 4) come out as [1,2,3.5,4], so a reader steps by two; a path
        // without points is [].
        for (const player::PlotPoint& point : path) json.number(point.x).number(point.y);
        json.endArray();
    }
    json.endArray();
}

void putText(JsonText& json, const player::PlotOp& op) {
    json.key("text").string(op.text).key("x").number(op.x).key("y").number(op.y).key("size").number(op.size);
    json.key("alignX").number(op.alignX).key("alignY").number(op.alignY).key("angle").number(op.angle);
}

// Each kind with the fields it uses, and no others.
void putOp(JsonText& json, const player::PlotOp& op) {
    json.beginObject().key("op").string(player::opName(op.op));
    // There is no default: a new kind needs its own case, or its object carries nothing but the
    // name.
    switch (op.op) {
        case player::PlotOpKind::fill:
            json.key("colour").string(player::colourText(op.colour));
            break;
        case player::PlotOpKind::stroke:
            json.key("colour").string(player::colourText(op.colour));
            putStroke(json, op);
            break;
        case player::PlotOpKind::rect:
            // "width" is op.width, a separate field from the "w" that putRectangle() adds from
            // op.w; neither replaces the other.
            json.key("colour").string(player::colourText(op.colour)).key("width").number(op.width);
            putRectangle(json, op);
            break;
        case player::PlotOpKind::clip:
            putRectangle(json, op);
            break;
        case player::PlotOpKind::unclip:
            break;
        case player::PlotOpKind::text:
            json.key("colour").string(player::colourText(op.colour));
            putText(json, op);
            break;
    }
    json.endObject();
}

}  // namespace

std::string pictureJson(const player::PlotLayout& layout) {
    JsonText json;
    json.beginObject().key("width").number(layout.width).key("height").number(layout.height);
    json.key("axis").beginObject();
    json.key("left").number(layout.axis.left).key("right").number(layout.axis.right);
    json.key("start").number(layout.axis.start).key("end").number(layout.axis.end);
    json.endObject();
    // Each value panel's frame and the canvas y of two of its values.
    json.key("panels").beginArray();
    for (const player::PlotPanel& panel : layout.panels) {
        json.beginObject().key("quantity").string(player::quantityName(panel.quantity));
        json.key("top").number(panel.top).key("bottom").number(panel.bottom);
        json.key("lo").number(panel.lo).key("hi").number(panel.hi);
        json.key("yLo").number(panel.yLo).key("yHi").number(panel.yHi).endObject();
    }
    json.endArray();
    json.key("channels").beginArray();
    for (const player::PlotChannel& channel : layout.channels)
        json.beginObject().key("num").integer(channel.num).key("colour").string(player::colourText(channel.colour)).endObject();
    json.endArray();
    json.key("ops").beginArray();
    // The ops keep the layout's order, and a reader must keep it too: an unclip has no field
    // saying which clip it ends, so only its place in the list tells.
    for (const player::PlotOp& op : layout.ops) putOp(json, op);
    json.endArray().endObject();
    // text() refers to a member of json, which ends with this call, so returning by value makes
    // the copy the caller keeps.
    return json.text();
}

}  // namespace studio
