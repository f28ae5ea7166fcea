#pragma once

// UI::TreeListItem: one row of a UI::TreeList, showing one node: the selection, the expander box, the
// filter match, the text (drawn from a cached image) and the optional layout key and property text;
// presses report the expander or the row. UI::TreeListLineOverlay: the window under all rows that draws
// the dotted lines joining each parent row to its child rows. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class DIBits;
class Font;
struct TreeNode;

class TreeListItem : public Window
{
public:
    static constexpr std::int32_t kWidth = 600;
    static constexpr std::int32_t kHeight = 18;
    // Expander centre and text start per depth level.
    static constexpr std::int32_t kIndent = 16;
    static constexpr std::int32_t kTextOffset = 10;
    static constexpr std::int32_t kTextTop = 2;

    TreeListItem(Frame* frame, Window* parent, const String& name, const std::shared_ptr<TreeNode>& node);
    ~TreeListItem() override;

    // A press outside the expander box, or on the box of a node without children.
    Signal<> rowClicked;
    // A press inside the expander box of a node with children.
    Signal<> expanderClicked;

    // Null once the node is gone.
    std::shared_ptr<TreeNode> GetNode() const { return m_node.lock(); }
    // 9 x 9 around (16 depth, height / 2), edges included.
    Rect GetExpanderRect() const;
    // The node text as last rendered; rebuilt only when the font, text, colour or scale changes.
    const std::shared_ptr<DIBits>& GetTextImage() const { return m_textImage; }

    void Draw(DrawContext& context) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;

private:
    void DrawExpander(DrawContext& context, const TreeNode& node) const;
    void DrawFilterMatch(DrawContext& context, const TreeNode& node, const Font& font, std::int32_t x0) const;
    void DrawText(DrawContext& context, const TreeNode& node, const Font* font, std::int32_t x0);

    std::weak_ptr<TreeNode> m_node;
    const Font* m_cachedFont = nullptr;
    String m_cachedText;
    std::uint32_t m_cachedColor = 0;
    float m_cachedScale = 0.0f;
    std::shared_ptr<DIBits> m_textImage;
};

class TreeListLineOverlay : public Window
{
public:
    TreeListLineOverlay(Frame* frame, Window* parent, const String& name);
    ~TreeListLineOverlay() override;

    // The visible rows in display order; repaints.
    void SetRows(std::vector<std::shared_ptr<TreeNode>> rows);
    const std::vector<std::shared_ptr<TreeNode>>& GetRows() const { return m_rows; }

    void Draw(DrawContext& context) override;

private:
    std::vector<std::shared_ptr<TreeNode>> m_rows;
};

} // namespace UI
