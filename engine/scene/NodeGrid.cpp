#include "engine/scene/NodeGrid.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ChildSnapshot.h"

namespace eng {
namespace {

// Cells smaller than a pixel show nothing new; this bound only stops absurd requests.
constexpr float kMaxCellsPerSide = 2048;

// The smallest cell the drawn mesh has, in the node's own units: the effects displace by a
// smooth sine, which straight lines over this length follow to far below a pixel.
constexpr float kMinDrawnCell = 8;

// Every n-th of the grid lines 0..cells (the last one always), so that drawn cells of cellSize
// units each come to at least kMinDrawnCell.
std::vector<int> drawnLines(int cells, float cellSize) {
    int every = cellSize > 0 ? std::max(1, int(kMinDrawnCell / cellSize)) : 1;
    std::vector<int> lines;
    for (int line = 0; line < cells; line += every) {
        lines.push_back(line);
    }
    lines.push_back(cells);
    return lines;
}

} // namespace

NodeGrid* NodeGrid::create() {
    auto* grid = new (std::nothrow) NodeGrid();
    if (!grid) {
        return nullptr;
    }
    if (!grid->init()) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

void NodeGrid::setGridActive(bool active, const Size& gridSize) {
    m_gridActive = active;
    m_original.clear();
    m_vertices.clear();
    m_indices.clear();
    m_mesh.clear();
    m_drawnColumns.clear();
    m_drawnRows.clear();
    markDirty();
    if (!active) {
        return;
    }
    m_gridSize = Size(std::clamp(std::round(gridSize.width), 1.0f, kMaxCellsPerSide),
                      std::clamp(std::round(gridSize.height), 1.0f, kMaxCellsPerSide));
    int columns = int(m_gridSize.width), rows = int(m_gridSize.height);
    // Children centred on the node's origin (a panel whose picture sits at (0,0)) lie partly
    // outside the content rectangle; the picture covers them too.
    m_gridRect = Rect(0, 0, getContentSize().width, getContentSize().height);
    for (Node* child : m_children) {
        m_gridRect = m_gridRect.unionWithRect(child->getBoundingBox());
    }
    const Rect& area = m_gridRect;
    m_original.reserve(size_t(columns + 1) * size_t(rows + 1));
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            m_original.emplace_back(area.origin.x + area.size.width * float(x) / float(columns),
                                    area.origin.y + area.size.height * float(y) / float(rows));
        }
    }
    m_vertices = m_original;
    m_drawnColumns = drawnLines(columns, area.size.width / float(columns));
    m_drawnRows = drawnLines(rows, area.size.height / float(rows));
    int drawnColumns = int(m_drawnColumns.size()) - 1, drawnRows = int(m_drawnRows.size()) - 1;
    m_indices.clear();
    m_indices.reserve(size_t(drawnColumns) * size_t(drawnRows) * 6);
    for (int y = 0; y < drawnRows; ++y) {
        for (int x = 0; x < drawnColumns; ++x) {
            int bottomLeft = y * (drawnColumns + 1) + x;
            int topLeft = bottomLeft + drawnColumns + 1;
            m_indices.insert(m_indices.end(),
                             {bottomLeft, bottomLeft + 1, topLeft + 1, bottomLeft, topLeft + 1, topLeft});
        }
    }
}

void NodeGrid::visit(const DrawContext& parentContext) {
    Renderer* renderer = parentContext.renderer;
    const Rect& area = m_gridRect;
    const Size& size = area.size;
    if (!m_visible || !m_gridActive || !renderer || size.width <= 0 || size.height <= 0 ||
        m_vertices.size() != m_original.size() || m_original.empty()) {
        Node::visit(parentContext);
        return;
    }
    RenderTarget* target = renderer->pushTarget(size);
    if (!target) {
        // No offscreen pictures on this renderer: show the children unwarped.
        Node::visit(parentContext);
        return;
    }
    DrawContext context = parentContext;
    context.world = parentContext.world.concat(getNodeToParentTransform());
    context.opacity = parentContext.opacity * (float(m_opacity) / 255.0f);

    // Children draw into the picture in this node's own space; the picture then carries the
    // opacity they would have had, which includes this node's only where it cascades.
    DrawContext inside;
    inside.renderer = renderer;
    inside.world.tx = -area.origin.x;
    inside.world.ty = -area.origin.y;
    sortChildrenIfNeeded();
    ChildSnapshot children(m_children);
    for (const RefPtr<Node>& child : children) {
        child->visit(inside);
    }
    renderer->popTarget();

    float opacity = m_cascadeOpacity ? context.opacity : 1.0f;
    auto alpha = uint8_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    m_mesh.resize(m_drawnColumns.size() * m_drawnRows.size());
    size_t stride = size_t(m_gridSize.width) + 1;
    size_t out = 0;
    for (int row : m_drawnRows) {
        for (int column : m_drawnColumns) {
            size_t i = size_t(row) * stride + size_t(column);
            m_mesh[out].position = context.world.apply(m_vertices[i]);
            // The picture's rows run from the top, this node's y from the bottom.
            m_mesh[out].texCoord = Vec2((m_original[i].x - area.origin.x) / size.width,
                                        1 - (m_original[i].y - area.origin.y) / size.height);
            m_mesh[out].color = Color4B{m_color.r, m_color.g, m_color.b, alpha};
            ++out;
        }
    }
    renderer->drawTargetTriangles(target, m_mesh.data(), int(m_mesh.size()), m_indices.data(),
                                  int(m_indices.size()));
}

} // namespace eng
