/*
 * Draws the column headings of record pages 2 to 4 and turns between neighbouring pages. One
 * template serves the three, instantiated at the end because the header declares them extern.
 */
#include "records/older_days_page.h"

#include "records/record_control.h"
#include "runtime/font_roles.h"

namespace korvane {

template<int Number>
void OlderDaysPage<Number>::turn(Turn turn)
{
    if (turn == Turn::Next) {
        // On page 4 this branch is discarded, so OlderDaysPage<5>, which has no table entry, is
        // never instantiated.
        if constexpr (!is_last)
            turn_to<OlderDaysPage<Number + 1>>();
    } else if constexpr (Number == 2)
        turn_to<record_control>();
    else
        turn_to<OlderDaysPage<Number - 1>>();
}

template<int Number>
void OlderDaysPage<Number>::draw_page(Canvas& canvas)
{
    canvas.text(font::body, 230, 330, "Last 35 Training Days");
    canvas.text(font::body, 510, 330, "Reps Done");
}

template class OlderDaysPage<2>;
template class OlderDaysPage<3>;
template class OlderDaysPage<4>;

}
