// TAction: the wrapper of an action. The engine ends an action on its own once it has
// finished; the wrapper then counts as freed. The class mirror action_list lists the wrapped
// actions of the engine's running list.
#pragma once

#include <cstdint>
#include <memory>

#include "api/mirror.h"
#include "api/wrapper.h"
#include "engine/core/weak_ref.h"
#include "framework/list.h"

class Action;

namespace api {

class TAction : public TObject {
 public:
  Action* instance = nullptr;

  // The action's kind: a view that checks at each use that the action still lives.
  int32_t& act() const;
  int exists() const { return exists_ && Lives() ? 1 : 0; }

  static framework::List<TAction>& action_list();
  static int32_t& action_list_id();

  TAction();

  Action* Receiver() const { return Lives() ? instance : nullptr; }

  static Action* GetInstance(const std::shared_ptr<TAction>& a) {
    return a ? a->Receiver() : nullptr;
  }
  static std::shared_ptr<TAction> GetObject(const Action* a);
  static int FreeObject(const Action* a);
  static std::shared_ptr<TAction> CreateObject(Action* a);
  // The wrapper the action has, else a new one.
  static std::shared_ptr<TAction> GetOrMake(Action* a);
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);

  void InitFields();
  void FreeAction();

#include "api/generated/action_methods.inc"

 protected:
  bool ObjectLives() const override;
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  WeakRef<Action> action_;  // not taken in by a later action at the address
  int32_t exists_ = 0;
};

}  // namespace api

#include "api/generated/action_inline.inc"
