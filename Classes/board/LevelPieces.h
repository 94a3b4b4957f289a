#pragma once
// The tile numbers of a level map and what the game makes of them. A map's visible layers are
// read by position: the first is the base layer, the second the props layer, the third the wall
// layer. Flip bits are stripped; 0 is an empty map cell.
namespace piece {

// Base layer: an empty cell is a hole (no cell at all); 1 to 5 a playable cell (their pictures
// are free); 6 a stone, a wall that never breaks.
inline constexpr int HOLE = 0;
inline constexpr int FIRST_GROUND = 1;
inline constexpr int LAST_GROUND = 5;
inline constexpr int STONE = 6;
// Props layer: a target, a background piece that needs 3, 2 or 1 clears.
inline constexpr int TARGET_3 = 7;
inline constexpr int TARGET_2 = 8;
inline constexpr int TARGET_1 = 9;
// Wall layer: a wooden wall or ice, each breaking after two hits.
inline constexpr int WALL = 10;
inline constexpr int ICE = 11;

inline constexpr bool isTarget(int n) {
    return n >= TARGET_3 && n <= TARGET_1;
}
inline constexpr bool isGround(int n) {
    return n >= FIRST_GROUND && n <= LAST_GROUND;
}

} // namespace piece
