/*
 * Each string is a complete QLabel rule, so setting one replaces the label's previous style.
 * Padding, radius and minimum size are the same in all of them, which keeps the badge's shape
 * steady when its colour changes.
 */
#ifndef INSERIREXTRAS_SELOS_H
#define INSERIREXTRAS_SELOS_H

// Badge styles of the add-ons chooser's status labels.
namespace SeloExtras {
constexpr const char verde[] = "QLabel{ background-color: green;color: white;padding: 5px;"
                               "border-radius: 10px;min-height: 30px;min-width: 30px; }";
constexpr const char amarelo[] = "QLabel{ background-color: yellow;color: black;padding: 5px;"
                                 "border-radius: 10px;min-height: 30px;min-width: 30px; }";
constexpr const char vermelho[] = "QLabel{ background-color: red;color: white;padding: 5px;"
                                  "border-radius: 10px;min-height: 30px;min-width: 30px; }";
// Marks stock between the minimum and the optimum.
constexpr const char brancoNoAmarelo[] = "QLabel{ background-color: yellow;color: white;padding: 5px;"
                                         "border-radius: 10px;min-height: 30px;min-width: 30px; }";
}

#endif
