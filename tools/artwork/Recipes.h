#pragma once

// Artwork::Recipes: the table of every image the editor loads from the archive, each an archive name
// and the code that draws it.

#include "ui/draw/DIBits.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Artwork {

struct Recipe
{
    std::string name; // archive name, "png/..."
    std::function<std::shared_ptr<UI::DIBits>()> draw;
};

// In a fixed order; every name once.
std::vector<Recipe> Recipes();

} // namespace Artwork
