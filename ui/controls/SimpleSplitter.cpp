#include "ui/controls/SimpleSplitter.h"

namespace UI {

SimpleSplitter::~SimpleSplitter() = default;

void SimpleSplitter::Draw(DrawContext& context)
{
    DrawBar(context, kColor);
}

} // namespace UI
