#pragma once

// Contrast between two colours as the WCAG formula gives it, and the rule that keeps the classic
// light-on-dark controls readable whatever colours the desktop's theme chose.
namespace contrast {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(Rgb colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black and white.
double ratio(Rgb a, Rgb b);

// The classic strip and lists were designed at 16:1 and more (cyan on black); a theme colour is
// kept where it still gives at least the WCAG's enhanced level against the colour it meets.
inline constexpr double kDesigned = 7.0;
bool keepsDesignedContrast(Rgb colour, Rgb against);

// What a focus frame or another mark that is not text needs against what surrounds it (WCAG).
inline constexpr double kNonText = 3.0;
// preferred where it gives at least least against background, else black or white, whichever
// stands out more.
Rgb readableOn(Rgb preferred, Rgb background, double least);

} // namespace contrast
