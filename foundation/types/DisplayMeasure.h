#pragma once
// Amounts as a cook writes them: a volume or a weight is carried into its
// system's base measure and snapped to the nearest friendly amount of a fixed
// table ("3 tsp" becomes "1 tbsp", "1500 mL" becomes "1.5 L"); a count of any
// other measure is rounded to eighths, quarters, halves or wholes. Customary
// amounts are written with kitchen fractions where one fits.

#include <span>
#include <string>

// One row of a friendly-measure table: amounts (in the table's base measure)
// up to the bound go to the row. In the customary tables the value is the
// friendly amount itself, in the metric tables the divisor that turns the
// base amount into the row's measure.
struct CDisplayMeasureRow
{
    double bound;
    double value;
    int measureKey;
};

// The four tables, each in rising order of bound.
std::span<const CDisplayMeasureRow> CustomaryVolumeDisplayRows();
std::span<const CDisplayMeasureRow> MetricVolumeDisplayRows();
std::span<const CDisplayMeasureRow> CustomaryWeightDisplayRows();
std::span<const CDisplayMeasureRow> MetricWeightDisplayRows();

// Rewrites an amount of a measure into its display form: the text to show,
// the amount and the measure key (both changed in place). Factors come from
// the program's measure table. A weight or volume measure in neither measure
// system, a measure whose factor is unknown and a negative (not set) amount
// keep amount and measure; the text is then the amount's number text (empty
// when not set) and the answer false. True when the amount was rewritten.
bool ConvertToDisplayMeasure(std::string& text, double& amount, int& measureKey);
