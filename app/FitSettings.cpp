/*
 * Turns the fitting choices into four separate settings values and back. Each value is read on its
 * own, so a bad one falls back to the default in FitOptions without touching the others. Reading,
 * writing and comparing all work in whole per cent for the strength, which is why two slightly
 * different strengths can count as the same choice.
 */
#include "app/FitSettings.h"

#include <QColor>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace morvex::app {

namespace {
constexpr const char* kFitMode = "FitMode";
constexpr const char* kFitColours = "FitColours";
constexpr const char* kFitDitherStrength = "FitDitherStrength";
constexpr const char* kFitBackground = "FitBackground";
constexpr int kStrengthMost = 100;  // per cent for a strength of 1

int StrengthPercent(double strength) { return int(std::lround(std::clamp(strength, 0.0, 1.0) * kStrengthMost)); }
}  // namespace

FitOptions ReadFitChoices(const QSettings& store) {
    FitOptions choices;
    const QString fit = store.value(kFitMode).toString();
    if (fit == QLatin1String("Contain")) choices.fit = FitMode::Contain;
    const QString colours = store.value(kFitColours).toString();
    if (colours == QLatin1String("Nearest")) choices.dither = DitherMode::Nearest;
    bool isNumber = false;
    const int strength = store.value(kFitDitherStrength).toString().trimmed().toInt(&isNumber);
    // A number out of range is pulled in, so "150" reads as 1.0; text such as "abc" leaves the
    // default strength.
    if (isNumber) choices.strength = double(std::clamp(strength, 0, kStrengthMost)) / kStrengthMost;
    // QColor also accepts colour names and shorter forms, so the pattern admits six hex digits
    // only.
    static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString background = store.value(kFitBackground).toString().trimmed();
    if (rgb.match(background).hasMatch()) {
        const QColor colour(background);
        choices.background = RgbColour{uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue())};
    }
    return choices;
}

void WriteFitChoices(QSettings& store, const FitOptions& choices) {
    store.setValue(kFitMode, choices.fit == FitMode::Contain ? QStringLiteral("Contain") : QStringLiteral("Cover"));
    store.setValue(kFitColours,
                   choices.dither == DitherMode::Nearest ? QStringLiteral("Nearest") : QStringLiteral("Diffuse"));
    store.setValue(kFitDitherStrength, StrengthPercent(choices.strength));
    const RgbColour c = choices.background;
    store.setValue(kFitBackground, QColor(c.r, c.g, c.b).name());
}

bool SameFitChoices(const FitOptions& a, const FitOptions& b) {
    // Strengths are compared as they would be stored: 0.501 and 0.504 are both 50.
    return a.fit == b.fit && a.dither == b.dither && StrengthPercent(a.strength) == StrengthPercent(b.strength) &&
           a.background.r == b.background.r && a.background.g == b.background.g && a.background.b == b.background.b;
}

}  // namespace morvex::app
