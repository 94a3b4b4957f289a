#pragma once
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

// A node that can run grid effects (Liquid, Waves). While an effect runs, its children are drawn
// into an offscreen picture of the area they cover together with the node's content rectangle,
// which is then drawn through a mesh of gridSize cells whose vertices the effect displaces. Without
// an effect children draw directly. Cells finer than a few pixels are drawn merged (the mesh
// takes every n-th line of the grid): the effects are smooth waves, so the picture is the same
// and a grid of one cell per pixel costs a few thousand triangles instead of tens of thousands.
class NodeGrid : public Node {
public:
    static NodeGrid* create();

    // Called by grid actions.
    void setGridActive(bool active, const Size& gridSize);
    bool isGridActive() const { return m_gridActive; }
    const Size& getGridSize() const { return m_gridSize; }
    // Vertices of the grid in node space, (gridSize.width+1) x (gridSize.height+1), row by row from
    // the bottom; the original flat positions and the current displaced ones.
    const std::vector<Vec2>& getOriginalVertices() const { return m_original; }
    std::vector<Vec2>& getVertices() { return m_vertices; }
    // The area (node space) the picture covers, fixed when the effect starts.
    const Rect& getGridRect() const { return m_gridRect; }

    void visit(const DrawContext& parentContext) override;

private:
    NodeGrid() = default;
    bool m_gridActive = false;
    Size m_gridSize;
    Rect m_gridRect;
    std::vector<Vec2> m_original;
    std::vector<Vec2> m_vertices;
    // The grid lines the drawn mesh runs along (columns 0..gridSize.width, rows likewise).
    std::vector<int> m_drawnColumns;
    std::vector<int> m_drawnRows;
    std::vector<int> m_indices; // two triangles per drawn cell, made when the grid starts
    std::vector<Vertex> m_mesh; // reused from frame to frame
};

} // namespace eng
