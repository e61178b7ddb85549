#pragma once
// What a panel prints that its foods' data does not hold: a line without a
// value (the no-data text where a figure belongs), and a line whose value is
// the sum of the other foods because an included food has no value of the
// nutrient. The figures stay as they are; the user is told which lines and
// which foods, so that the values can be typed in or the label printed
// knowingly.

#include <string>
#include <vector>

class CLabelInterface;
class CNutritionFactsPanel;

enum class EPanelValue
{
    // The line prints the no-data text.
    Missing,
    // The line prints a sum that left out a food without the value.
    Incomplete,
    // The line prints the no-data text for its %DV, which the label's
    // options cannot work out (protein without its quality score).
    NoPercentDV,
    // The panel declares no nutrient at all (a supplement panel without
    // elements): its title, serving lines and headings stand alone.
    NoNutrient,
    // Lines that contradict each other or themselves as printed: an amount
    // of 0 beside a %DV above 0, a supplement amount whose %DV is not the one
    // printed, a part (calories from fat, saturated fat, sugars) above its
    // whole.
    Contradiction,
};

// Lines of one item that share their fault and the foods behind it.
struct SPanelValueFault
{
    EPanelValue kind = EPanelValue::Missing;
    int itemIndex = 0;
    std::vector<int> nutrientKeys;
    // The lines' names as the panel prints them, in the panel's order.
    std::vector<std::string> lines;
    // The foods without the value, each once.
    std::vector<std::string> foods;
    std::string text;
};

// The faults of the built panel of the label, missing lines first, each
// group in the order the panel prints its first line; empty when every line
// it prints is a whole value.
std::vector<SPanelValueFault> FindPanelValueFaults(CLabelInterface& label, const CNutritionFactsPanel& panel);

// The faults' sentences, as the label tool reports them.
std::vector<std::string> CheckPanelValues(CLabelInterface& label, const CNutritionFactsPanel& panel);

// The sentences as the program says them to its user, each ending with where
// a value is typed.
std::vector<std::string> PanelValueFaultsToMend(CLabelInterface& label, const CNutritionFactsPanel& panel);

// The question asked before a panel with faults of its captions or its values
// is printed, exported or copied: each kind under its heading, one fault a
// line, then the question (for example "Print anyway?"); empty when there are
// none.
std::string PanelFaultsQuestion(const std::vector<std::string>& captionFaults,
                                const std::vector<std::string>& valueFaults, const std::string& question);
