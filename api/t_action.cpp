/*
 * Wraps an engine action. CreateObject registers the wrapper in the class family map and binds it
 * through InitFields, which places it in the class mirror action_list and sets exists. GetObject
 * goes through LookUp, so a wrapper whose action has gone is ended on lookup. Liveness comes from
 * the weak reference action_ rather than from the address. FreeAction ends the wrapper before it
 * asks the engine to free the action.
 */
#include "api/t_action.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "engine/loading/action.h"

namespace api {

TAction::TAction() { CheckObjectToo(); }

int32_t& TAction::act() const { return *LiveOrRaise(fields_Action_Int(Receiver(), 2)); }

framework::List<TAction>& TAction::action_list() { return Classes().action_list->list; }
int32_t& TAction::action_list_id() { return Classes().action_list->cursor; }

std::shared_ptr<TAction> TAction::GetObject(const Action* a) {
  return LookUp<TAction>(Classes().action_map, a);
}

// Only drops the map entry for the address; the wrapper itself is left as it is. Always returns 0.
int TAction::FreeObject(const Action* a) {
  Classes().action_map.Forget(a);
  return 0;
}

std::shared_ptr<TAction> TAction::CreateObject(Action* a) {
  if (!a) return nullptr;
  auto made = std::make_shared<TAction>();
  // action_ is set before Attach and registration, so ObjectLives holds from the start.
  made->action_ = WeakRef<Action>(a);
  made->Attach(a, nullptr);
  made->instance = a;
  // Insert puts the new wrapper in place of any wrapper registered before at that address.
  Classes().action_map.Insert(made);
  made->InitFields();
  return made;
}

// A null action gives null through both calls.
std::shared_ptr<TAction> TAction::GetOrMake(Action* a) {
  if (std::shared_ptr<TAction> found = GetObject(a)) return found;
  return CreateObject(a);
}

bool TAction::ObjectLives() const { return action_.get() != nullptr; }

void TAction::AddList_(ListRef list) {
  Mirror<TAction>& m = *Classes().action_list;
  // Does nothing unless the list given is the class mirror and the engine's list has items.
  // GetObject gives null for an unwrapped or ended action, and Add refuses null.
  if (!list.Names(Classes().action_list) || statics_ListSize(GLUE_ACTION, 1) == 0) return;
  m.Add(GetObject(statics_ListItem_Action(GLUE_ACTION, 1, &m.cursor)));
}

void TAction::CopyList_(ListRef list) {
  // Any other list is only emptied.
  if (!list.Names(Classes().action_list)) return list.Clear();
  Mirror<TAction>& m = *Classes().action_list;
  m.Clear();
  for (Action* a : Action::action_list) {
    // The cursor counts every engine action, wrapped or not.
    ++m.cursor;
    m.Add(GetObject(a));
  }
}

void TAction::InitFields() {
  Action* a = Receiver();
  if (!a) return;
  // Join advances the cursor for the newest engine item; the wrapper is appended only while its
  // action runs.
  Join(*Classes().action_list, Self<TAction>(), statics_ListSize(GLUE_ACTION, 1), a->Running());
  exists_ = 1;
}

void TAction::FreeAction() {
  Action* a = Receiver();
  if (!exists() || !a) return;
  // The wrapper is ended first, while the action's address is still valid.
  Classes().action_map.KillAt(a);
  api_FreeAction(a);
}

void TAction::Unbind() {
  instance = nullptr;
  exists_ = 0;
}

FamilyMap* TAction::Family() const { return &Classes().action_map; }

}  // namespace api
