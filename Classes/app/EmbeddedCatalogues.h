#pragma once
// The compiled catalogue of every language but English, built into the game from po/LANG.po
// (the build makes the source that defines them).
#include <cstddef>

struct EmbeddedCatalogue {
    const char* code; // "de", "pt-BR"
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedCatalogue EMBEDDED_CATALOGUES[];
extern const size_t EMBEDDED_CATALOGUE_COUNT;
