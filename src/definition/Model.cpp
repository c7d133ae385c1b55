#include "definition/Model.h"

namespace quillon {

std::vector<vWindow> WindowList;

}  // namespace quillon
