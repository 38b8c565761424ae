// Action: a small timed behaviour of an entity (move, turn, scale, fade or tint toward a goal
// at a fixed rate, drift, track another entity, glide on), stepped once per world update.
//
// A running action is in action_list; an action appended to another waits in that one's
// appended list and rejoins action_list, at its end, when the other ends. The engine owns
// every action: it is made by AddAction and deleted by Update once it has finished. An
// action whose entity, or needed target, has been freed finishes at its next update.
#pragma once

#include <cstdint>

#include "engine/core/engine_list.h"
#include "engine/core/entity_ref.h"
#include "engine/core/weak_ref.h"

class Action;
class Entity;

using ActionRef = WeakRef<Action>;

class Action {
 public:
  using List = EngineList<Action*>;

  // Fields in the order the field-access glue counts them (statics included).
  static List action_list;  // running actions; appended ones rejoin at the end
  int act = 0;              // ActionKind: 1..11, 0 finished, others kept but idle
  EntityRef entity;
  EntityRef target;  // the other entity of kinds 9 and 10
  float rate = 0;    // step per update
  float x = 0, y = 0, z = 0;
  List appended;  // waiting for this action to end, in order; owned by it

  // A new action at the end of action_list; null when entity is null.
  static Action* AddAction(Entity* entity, int act, Entity* target, float x, float y, float z,
                           float rate);
  // Moves other from action_list to the end of this action's appended list. Refused when
  // other is null, this action, not running, or one that this action waits behind, since
  // any of those would wait for ever.
  void AppendAction(Action* other);
  // Finishes the action: it leaves at the next Update and its appended actions start.
  void FreeAction() { act = 0; }
  // One step of every action, front to back; actions that join during the walk step in it.
  static void Update();
  // Holders that may outlive an action name it by ActionRef; the flat interface checks the
  // addresses it is given with ActionRef::Find.
  static constexpr bool kFoundByAddress = true;
  const uint64_t serial;  // never reused; see ActionRef
  // True while the action is in action_list (not waiting behind another).
  bool Running() const { return list_pos_ != nullptr; }

  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

 private:
  friend class WeakRef<Action>;
  Action();
  explicit Action(ActionRef::Registration r);
  ~Action();

  // Takes this action's step; false when it has finished and is to be deleted, its
  // appended actions having joined the end of action_list.
  bool Step();
  // One step of the action's kind on its entity; act becomes 0 when the goal is reached.
  void StepKind(Entity& e);
  bool NamesFreedEntity() const;
  void StartAppended();
  bool WaitsBehind(const Action* other) const;

  List::Pos list_pos_ = nullptr;      // entry in action_list; null while waiting
  Action* waiting_on_ = nullptr;      // the action whose appended list holds this one
  List::Pos appended_pos_ = nullptr;  // entry in that list
  const uint32_t ref_slot_;           // this action's slot in the live table

  friend struct ActionsAtExit;
};
