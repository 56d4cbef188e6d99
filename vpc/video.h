// The two display modes the show uses and the sizes of their screens, by
// name, for everything that looks at what the machine shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpc {

// The BIOS mode numbers; every other mode the program could set is shown
// as text.
enum class VideoMode : uint8_t { Text = 0x03, Graphics = 0x13 };

// Mode 13h: one byte a pixel at segment A000h, row after row.
constexpr int GraphicsWidth = 320;
constexpr int GraphicsHeight = 200;
constexpr size_t GraphicsBytes = static_cast<size_t>(GraphicsWidth) * GraphicsHeight;

// Mode 03h: a character and an attribute byte a cell at segment B800h.
constexpr int TextColumns = 80;
constexpr int TextRows = 25;

constexpr uint16_t GraphicsSegment = 0xA000;
constexpr uint16_t TextSegment = 0xB800;

// Where the BIOS keeps the mode and the cursor of page 0.
constexpr uint32_t BiosVideoMode = 0x449;
constexpr uint32_t BiosCursorColumn = 0x450;
constexpr uint32_t BiosCursorRow = 0x451;

}  // namespace vpc
