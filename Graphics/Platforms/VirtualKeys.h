// VirtualKeys: the Windows virtual-key numbers that key presses carry (IKeyPress::VK), for the keys prompts read.
#pragma once

namespace plug {
namespace graphics {
namespace vk {

constexpr int kBackSpace = 0x08;
constexpr int kReturn = 0x0D;
constexpr int kEnter = 0x800D; // the keypad's Enter, told apart from Return
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kDelete = 0x2E;
constexpr int kF1 = 0x70;

} // namespace vk
} // namespace graphics
} // namespace plug
