/*
 * Keeps every action in one of two places: action_list while it runs, or the appended list of the
 * action it waits on. AddAction puts a new action at the end of action_list, AppendAction moves a
 * running one behind another, and Update steps the running ones, deleting each whose Step returns
 * false once its waiting actions have moved to the end of action_list. Deleting an action releases
 * its ActionRef slot, unlinks it from its list, then deletes whatever still waits behind it.
 */
#include "engine/loading/action.h"

#include "engine/core/codes.h"
#include "engine/core/entity.h"
#include "engine/core/weak_ref_table.h"

template class WeakRef<Action>;

Action::List Action::action_list;

// Actions still running or waiting when the program ends are deleted with the list that
// owns them, so that nothing is left unreachable.
struct ActionsAtExit {
  ~ActionsAtExit() {
    while (!Action::action_list.empty()) delete Action::action_list.front();
  }
};

namespace {

ActionsAtExit actions_at_exit;  // after action_list, so destroyed before it

}  // namespace

Action::Action() : Action(ActionRef::Register(this)) {}

Action::Action(ActionRef::Registration r) : serial(r.serial), ref_slot_(r.slot) {}

Action::~Action() {
  ActionRef::Unregister(ref_slot_);
  action_list.erase(list_pos_);
  // A waiting action is also named in its owner's appended list; taking it out there keeps the
  // owner's destructor from deleting it a second time.
  if (waiting_on_) waiting_on_->appended.erase(appended_pos_);
  while (!appended.empty()) delete appended.front();
}

Action* Action::AddAction(Entity* entity, int act, Entity* target, float x, float y, float z,
                          float rate) {
  if (!entity) return nullptr;
  auto* a = new Action();
  a->act = act;
  a->entity = EntityRef(entity);
  a->target = EntityRef(target);
  a->rate = rate;
  a->x = x;
  a->y = y;
  a->z = z;
  action_list.push_back(a, &a->list_pos_);
  return a;
}

bool Action::WaitsBehind(const Action* other) const {
  for (const Action* a = waiting_on_; a; a = a->waiting_on_) {
    if (a == other) return true;
  }
  return false;
}

void Action::AppendAction(Action* other) {
  if (!other || other == this || !other->list_pos_ || WaitsBehind(other)) return;
  action_list.erase(other->list_pos_);
  other->waiting_on_ = this;
  appended.push_back(other, &other->appended_pos_);
}

void Action::Update() {
  for (auto it = action_list.begin(); it != action_list.end();) {
    Action* a = *it;
    const bool stays = a->Step();
    ++it;  // after the step, so that the actions it started at the end are reached
    if (!stays) delete a;
  }
}

bool Action::NamesFreedEntity() const {
  if (!entity) return true;
  const bool needs_target = act == ACT_TRACK_BY_POINT || act == ACT_TRACK_BY_DISTANCE;
  return needs_target && !target;
}

bool Action::Step() {
  // StartAppended empties appended before the delete, so the destructor's loop deletes none of the
  // actions that were waiting.
  if (act == ACT_FINISHED || NamesFreedEntity()) {
    StartAppended();
    return false;
  }
  StepKind(*entity.get());
  return true;
}

void Action::StartAppended() {
  for (Action* w : appended) {
    w->waiting_on_ = nullptr;
    action_list.push_back(w, &w->list_pos_);
  }
  appended.clear();
}
