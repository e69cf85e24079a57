#include "rewards/credit.h"

#include "state/save_file.h"
#include "state/save_keys.h"

namespace korvane {

void store_credit(AppState& state, SaveFile& save_file, Whole balance)
{
    state.credit = balance;
    auto file = save_file.open();
    file.write_number(saved::save1, saved::credit, static_cast<double>(balance));
}

}
