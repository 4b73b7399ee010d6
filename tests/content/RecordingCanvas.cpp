/*
 * Turns each drawing call into a Call record and each begun picture into a range of those records,
 * so a test can read back what a frame drew. Nothing is cleared here; records pile up until the
 * test empties the vectors.
 */
#include "RecordingCanvas.h"

#include "ui/Utf8.h"

namespace rd {

RecordingCanvas::Call& RecordingCanvas::Record(Op op, Color color)
{
    // The reference handed back holds until the next call is recorded, as the vector may then
    // move.
    Call& call = calls.emplace_back();
    call.op = op;
    call.color = color;
    return call;
}

void RecordingCanvas::Clear(Color color) { Record(Op::Clear, color); }

bool RecordingCanvas::BeginPicture(std::uint64_t key, Rect bounds, float opacity)
{
    // Nothing is opened on this path, so EndPicture may follow only a true answer; otherwise it
    // would close the enclosing picture.
    if (copies.count(key))
        return false;
    // An index, not a pointer, because pictures can grow while this one is open. Pushed first, it
    // makes the outermost depth 1 - 1 = 0.
    open.push_back(pictures.size());
    pictures.push_back({key, bounds, opacity, calls.size(), calls.size(), static_cast<int>(open.size()) - 1});
    return true;
}

void RecordingCanvas::EndPicture()
{
    if (open.empty())
        return;
    pictures[open.back()].end = calls.size();
    open.pop_back();
}

void RecordingCanvas::FillRect(Rect rect, Color color, float radius)
{
    Call& call = Record(Op::FillRect, color);
    call.rect = rect;
    call.radius = radius;
}

void RecordingCanvas::StrokeRect(Rect rect, Color color, float width, float radius)
{
    Call& call = Record(Op::StrokeRect, color);
    call.rect = rect;
    call.radius = radius;
    call.size = width;
}

void RecordingCanvas::FillCircle(float cx, float cy, float r, Color color)
{
    Call& call = Record(Op::FillCircle, color);
    call.x = cx;
    call.y = cy;
    call.radius = r;
}

void RecordingCanvas::StrokeCircle(float cx, float cy, float r, Color color, float width)
{
    Call& call = Record(Op::StrokeCircle, color);
    call.x = cx;
    call.y = cy;
    call.radius = r;
    call.size = width;
}

void RecordingCanvas::DrawText(std::string_view utf8, float x, float y, float size, Color color)
{
    Call& call = Record(Op::DrawText, color);
    call.x = x;
    call.y = y;
    call.size = size;
    call.text = utf8;
}

void RecordingCanvas::MeasureText(std::string_view utf8, float size, float& w, float& h)
{
    // Two characters at size 30 measure 0.5 x 30 x 2 = 30 wide.
    w = 0.5f * size * static_cast<float>(Utf8::Length(utf8));
    h = size;
}

void RecordingCanvas::PushClip(Rect rect) { Record(Op::PushClip, {}).rect = rect; }

void RecordingCanvas::PopClip() { Record(Op::PopClip, {}); }

std::vector<RecordingCanvas::Call> RecordingCanvas::Of(Op op) const
{
    std::vector<Call> out;
    for (const Call& call : calls)
        if (call.op == op)
            out.push_back(call);
    return out;
}

} // namespace rd
