// SPDX-License-Identifier: MIT
// Every number of the panel's look and feel, in one place. Sizes are logical pixels, colours sRGB.
#pragma once

#include <QColor>

#include <chrono>

namespace receiver_selector::numbers {

using namespace std::chrono_literals;

inline constexpr int panelWidth = 350;         // the panel, whenever the document's texts fit in it
inline constexpr int castButtonWidth = 100;    // a cast button, whenever its caption fits in it
inline constexpr int edgeInset = 8;            // the panel's margin, and a row's from the panel's sides
inline constexpr int spacing = 8;              // between heading, lines and rows, and within a row
inline constexpr int nameAddressSpacing = 4;   // between a receiver's name and its address below it
inline constexpr int focusOutlineMargin = 4;   // the room beside the rows for a focused row's outline
inline constexpr int waylandUnseenHeight = 96; // of the screen, kept on Wayland for bars and title bars
inline constexpr int spinnerSide = 16;         // the spinner, square
inline constexpr int spinnerSpokes = 12;       // the spinner's spokes, one step of its turn each
inline constexpr int titleBarInset = 4;        // around a title bar's name and close button, where the panel draws one
inline constexpr int castFailureLines = 6;     // why a cast failed, wrapped; past them, in the tooltip

inline constexpr double nameFontSize = 14;        // a receiver's name; 0 is the desktop's standard size
inline constexpr double addressFontSize = 11;     // a receiver's address, the small print
inline constexpr double addressTextAlpha = 0.55;  // an address's text, against the text colour's 1
inline constexpr double widestForReceivers = 0.5; // of the screen's width, the most names widen the panel to

inline constexpr auto spinnerTurn = 1000ms;       // one turn of the spinner
inline constexpr auto typeAheadInterval = 1000ms; // letters typed within it gather into one name
inline constexpr auto keyboardWait = 50ms;        // the longest the first frame waits for the keyboard
inline constexpr auto focusAbsence = 3000ms;      // a focus gone with the pointer, where no click shows, may come back
inline constexpr auto updateSlice = 4ms;          // of a host's update lines applied between two turns for input

inline constexpr QRgb backgroundColour = 0x262626;   // the panel's backdrop
inline constexpr QRgb controlColour = 0x3C3C3C;      // the face of a button and of the pop-up
inline constexpr QRgb hoverColour = 0x4E4E4E;        // the same under the pointer: text on it 4.5:1 at least
inline constexpr QRgb titleBarColour = 0x333333;     // a title bar the panel draws itself
inline constexpr QRgb textColour = 0xF2F2F2;         // text, and the spinner's spokes
inline constexpr QRgb disabledTextColour = 0x808080; // the text of a control after a cast
inline constexpr QRgb accentColour = 0x2F6FD6;       // the pop-up list's chosen item
inline constexpr QRgb castFailureColour = 0xFF8A80;  // why a cast failed: 6.7:1 on the backdrop
inline constexpr QRgb focusRingColour = 0x8AB4F8;    // the focus ring: 7:1 on the backdrop, 5:1 on a control

} // namespace receiver_selector::numbers
