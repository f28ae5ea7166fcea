// artwork: draws the editor's images into a folder under their archive names, for the resource packer.
//
//   artwork FOLDER STAMP          replaces FOLDER's content with every image; STAMP lists their names
//   artwork --sheet FILE [SCALE]  one PNG of all images side by side, enlarged, for looking at them
//
// The images come from the recipe table alone and are the same bytes on every run.

#include "Recipes.h"

#include "ui/draw/PNG.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> Encode(const Artwork::Recipe& recipe)
{
    const std::shared_ptr<UI::DIBits> bits = recipe.draw();
    std::vector<std::uint8_t> png = bits ? UI::EncodePNG(*bits) : std::vector<std::uint8_t>();
    if (png.empty())
        throw std::runtime_error("cannot encode " + recipe.name);
    return png;
}

int WriteAll(const fs::path& folder, const fs::path& stamp)
{
    const std::vector<Artwork::Recipe> recipes = Artwork::Recipes();
    std::set<std::string> names;
    for (const Artwork::Recipe& recipe : recipes)
        if (!names.insert(recipe.name).second)
            throw std::runtime_error("two recipes for " + recipe.name);
    // Images dropped from the table must not linger in the archive: the folder is emptied first, but only
    // when it holds nothing but images, so that a mistyped folder is never wiped.
    if (fs::exists(folder)) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory() && entry.path().extension() != ".png")
                throw std::runtime_error(folder.string() + " holds more than images: " + entry.path().string());
        fs::remove_all(folder);
    }
    std::string list;
    for (const Artwork::Recipe& recipe : recipes) {
        const fs::path path = folder / recipe.name;
        fs::create_directories(path.parent_path());
        WriteBytes(path, Encode(recipe));
        list += recipe.name + "\n";
    }
    WriteBytes(stamp, std::vector<std::uint8_t>(list.begin(), list.end()));
    return 0;
}

using Bits = std::shared_ptr<UI::DIBits>;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A nine-part set put together at a panel's size, edges and centre stretched as the panel draws them.
Bits NinePanel(const std::map<std::string, Bits>& images, const std::string& base, int width, int height)
{
    static const char* const kParts[9] = {"TopLeft",   "TopFill",    "TopRight",   "LeftFill",   "CenterFill",
                                          "RightFill", "BottomLeft", "BottomFill", "BottomRight"};
    const Bits& topLeft = images.at(base + "_TopLeft.png");
    const Bits& bottomRight = images.at(base + "_BottomRight.png");
    const int xs[4] = {0, topLeft->GetWidth(), width - bottomRight->GetWidth(), width};
    const int ys[4] = {0, topLeft->GetHeight(), height - bottomRight->GetHeight(), height};
    auto panel = std::make_shared<UI::DIBits>(width, height);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const Bits& part = images.at(base + "_" + kParts[row * 3 + column] + ".png");
            UI::DIBits::CopyRectFrom(*part, part->GetPixelBounds(), *panel,
                                     {xs[column], xs[column + 1] - 1, ys[row], ys[row + 1] - 1});
        }
    return panel;
}

// A three-part face put together at a width, the centre repeated as the buttons and tabs draw it.
Bits ThreeFace(const Bits& left, const Bits& centre, const Bits& right, int width)
{
    auto face = std::make_shared<UI::DIBits>(width, left->GetHeight());
    face->BlitAt(*left, {0, 0}, 255);
    for (int x = left->GetWidth(); x < width - right->GetWidth(); x += centre->GetWidth())
        face->BlitAt(*centre, centre->GetPixelBounds(), {x, 0}, 255,
                     {0, width - right->GetWidth() - 1, 0, face->GetHeight() - 1});
    face->BlitAt(*right, {width - right->GetWidth(), 0}, 255);
    return face;
}

// Every image, then every nine-part and three-part set put together, in rows on a mid-grey ground, each
// enlarged by the scale.
int WriteSheet(const fs::path& file, int scale)
{
    constexpr int kSheetWidth = 1200;
    constexpr int kGap = 6;
    constexpr std::uint32_t kGround = 0xFF5A5E62;
    std::vector<Bits> images;
    std::map<std::string, Bits> named;
    for (const Artwork::Recipe& recipe : Artwork::Recipes()) {
        images.push_back(recipe.draw());
        named[recipe.name] = images.back();
    }
    for (const auto& [name, bits] : named) {
        if (EndsWith(name, "_TopLeft.png"))
            images.push_back(NinePanel(named, name.substr(0, name.size() - 12), 60, 36));
        for (const char* left : {"Left.png", "Left_Unpressed.png", "Left_Pressed.png"}) {
            if (!EndsWith(name, left))
                continue;
            const std::string stem = name.substr(0, name.size() - std::string(left).size());
            const std::string rest = std::string(left).substr(4);
            if (named.count(stem + "Center" + rest) && named.count(stem + "Right" + rest))
                images.push_back(ThreeFace(bits, named[stem + "Center" + rest], named[stem + "Right" + rest], 50));
        }
    }
    struct Place
    {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const auto& image : images) {
        const int w = image->GetWidth() * scale;
        if (x + w + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, image->GetHeight() * scale);
    }
    UI::DIBits sheet(kSheetWidth, y + rowHeight + kGap);
    std::fill(sheet.GetPixels(), sheet.GetPixels() + sheet.GetWidth() * sheet.GetHeight(), kGround);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const UI::DIBits& image = *images[i];
        UI::DIBits large(image.GetWidth() * scale, image.GetHeight() * scale);
        for (int row = 0; row < large.GetHeight(); ++row)
            for (int column = 0; column < large.GetWidth(); ++column)
                large.Row(row)[column] = image.GetPixel(column / scale, row / scale);
        sheet.BlitAt(large, {places[i].x, places[i].y}, 255);
    }
    WriteBytes(file, UI::EncodePNG(sheet));
    return 0;
}

int Run(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--sheet")
        return WriteSheet(argv[2], argc > 3 ? std::max(1, std::stoi(argv[3])) : 3);
    if (argc == 3)
        return WriteAll(argv[1], argv[2]);
    std::cerr << "usage: artwork FOLDER STAMP | artwork --sheet FILE [SCALE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "artwork: " << error.what() << '\n';
        return 1;
    }
}
