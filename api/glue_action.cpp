// Field access to an action's members.
#include "api/flat_support.h"
#include "api/glue.h"
#include "engine/loading/action.h"

int32_t* fields_Action_Int(Action* action, int32_t code) {
  return LiveAt(action) && code == 2 ? &action->act : nullptr;
}
