/*
 * Binds TEntity wrappers to engine entities and keeps the wrapper-side lists in step with the
 * engine's. RegisterEntity records a wrapper in ent_map and runs InitFields, which points each
 * view at its field inside the engine entity through the two field tables, wraps the parent,
 * matrices and brush, and joins the class mirrors. Mirrors are either advanced one element by
 * cursor (AddList, AddList_) or rebuilt from the engine list (CopyList, CopyList_). An entity
 * whose children do not all have wrappers yet waits in child_list_queue until RefillQueued finds
 * every child wrapped. Unbind undoes the binding.
 */
#include "api/t_entity.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <iostream>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_brush.h"
#include "api/t_matrix.h"
#include "api/t_pivot.h"
#include "engine/core/entity.h"

namespace api {

namespace {

// Links a view member of TEntity to the code the flat layer uses for that field.
template <class T>
struct Field {
  View<T> TEntity::*view;
  int code;
};

constexpr Field<float> kFloatFields[] = {
    {&TEntity::px, 6},
    {&TEntity::py, 7},
    {&TEntity::pz, 8},
    {&TEntity::sx, 9},
    {&TEntity::sy, 10},
    {&TEntity::sz, 11},
    {&TEntity::rx, 12},
    {&TEntity::ry, 13},
    {&TEntity::rz, 14},
    {&TEntity::qw, 15},
    {&TEntity::qx, 16},
    {&TEntity::qy, 17},
    {&TEntity::qz, 18},
    {&TEntity::alpha_order, 21},
    {&TEntity::cull_radius, 23},
    {&TEntity::anim_time, 30},
    {&TEntity::anim_speed, 31},
    {&TEntity::radius_x, 41},
    {&TEntity::radius_y, 42},
    {&TEntity::box_x, 43},
    {&TEntity::box_y, 44},
    {&TEntity::box_z, 45},
    {&TEntity::box_w, 46},
    {&TEntity::box_h, 47},
    {&TEntity::box_d, 48},
    {&TEntity::old_x, 51},
    {&TEntity::old_y, 52},
    {&TEntity::old_z, 53},
    {&TEntity::old_pitch, 54},
    {&TEntity::old_yaw, 55},
    {&TEntity::old_roll, 56},
    {&TEntity::new_x, 57},
    {&TEntity::new_y, 58},
    {&TEntity::new_z, 59},
    {&TEntity::dynamic_x, 63},
    {&TEntity::dynamic_y, 64},
    {&TEntity::dynamic_z, 65},
    {&TEntity::dynamic_yaw, 66},
    {&TEntity::dynamic_pitch, 67},
    {&TEntity::dynamic_roll, 68},
};

constexpr Field<int32_t> kIntFields[] = {
    {&TEntity::order, 20},         {&TEntity::hide, 22},      {&TEntity::anim, 27},
    {&TEntity::anim_render, 28},   {&TEntity::anim_mode, 29}, {&TEntity::anim_seq, 32},
    {&TEntity::anim_trans, 33},    {&TEntity::anim_dir, 34},  {&TEntity::no_seqs, 37},
    {&TEntity::anim_update, 38},   {&TEntity::anim_list, 39}, {&TEntity::collision_type, 40},
    {&TEntity::no_collisions, 49}, {&TEntity::new_no, 60},    {&TEntity::dynamic, 62},
    {&TEntity::pick_mode, 69},     {&TEntity::obscurer, 70},
};

// Where each field of a table lies inside an entity: the same in every entity, so the flat
// layer is asked once, not 57 times for every new wrapper.
template <class T, size_t N>
const std::array<std::ptrdiff_t, N>& PlacesOf(const Field<T> (&fields)[N], Entity* e,
                                              T* (*find)(Entity*, int32_t)) {
  // The cache is a static local of each template instance, so the float table and the int table
  // each compute their offsets once, from the first entity and find function they are called with.
  // For example, if find returns e + 16, later entities bind that view at base + 16.
  static const std::array<std::ptrdiff_t, N> places = [&] {
    std::array<std::ptrdiff_t, N> found{};
    for (size_t i = 0; i < N; ++i) {
      found[i] = reinterpret_cast<char*>(find(e, fields[i].code)) - reinterpret_cast<char*>(e);
    }
    return found;
  }();
  return places;
}

template <class T, size_t N>
void BindFields(TEntity& w, const Field<T> (&fields)[N], Entity* e, T* (*find)(Entity*, int32_t)) {
  // A null entity unbinds every view of the table; Unbind relies on this.
  if (!e) {
    for (const Field<T>& f : fields) (w.*f.view).Bind(nullptr);
    return;
  }
  const std::array<std::ptrdiff_t, N>& places = PlacesOf(fields, e, find);
  char* base = reinterpret_cast<char*>(e);
  for (size_t i = 0; i < N; ++i) (w.*fields[i].view).Bind(reinterpret_cast<T*>(base + places[i]));
}

// The abstract methods of TEntity: the line, then the runtime's error.
[[noreturn]] void AbstractEntityMethod(const char* name) {
  // Printed to stdout before the runtime's AbstractMethod, which does not return here.
  std::cout << "Abstract method called : " << name << std::endl;
  framework::AbstractMethod();
}

std::shared_ptr<Mirror<TEntity>> RootChildMirror(ListRef list) {
  const std::shared_ptr<TPivot>& root = Classes().root_ent;
  // The root's child mirror is returned only when the list is that mirror, and there is none when
  // no root pivot exists.
  if (!root || !list.Names(root->child_mirror())) return nullptr;
  return root->child_mirror();
}

}  // namespace

TEntity::TEntity() = default;

TEntity::~TEntity() = default;

void RegisterEntity(const std::shared_ptr<TEntity>& wrapper, Entity* e) {
  // instance is set and the wrapper is entered in ent_map before InitFields, because
  // InitEntityFields reads instance and the mirror steps look wrappers up through ent_map.
  wrapper->Attach(e, e);
  wrapper->instance = e;
  Classes().ent_map.Insert(wrapper);
  wrapper->InitFields();
}

std::string_view TEntity::name() const {
  return TextView(fields_Entity_String(LiveOrRaise(Receiver()), 24));
}

std::string_view TEntity::class_name() const {
  return TextView(fields_Entity_String(LiveOrRaise(Receiver()), 25));
}

std::span<int32_t> TEntity::anim_seqs_first() const {
  Entity* e = LiveOrRaise(Receiver());
  // The data comes from flat-layer code 35, the length from the engine vector's current size, so
  // both are read fresh on each call.
  return {fields_Entity_Int(e, 35), e->anim_seqs_first.size()};
}

std::span<int32_t> TEntity::anim_seqs_last() const {
  Entity* e = LiveOrRaise(Receiver());
  return {fields_Entity_Int(e, 36), e->anim_seqs_last.size()};
}

// Each list accessor gives the list inside a class mirror; each _id accessor gives that mirror's
// cursor.
framework::List<TEntity>& TEntity::entity_list() { return Classes().entity_list->list; }
int32_t& TEntity::entity_list_id() { return Classes().entity_list->cursor; }
framework::List<TEntity>& TEntity::animate_list() { return Classes().animate_list->list; }
int32_t& TEntity::animate_list_id() { return Classes().animate_list->cursor; }
framework::List<TEntity>& TEntity::child_list_queue() { return Classes().child_list_queue->list; }
float& TEntity::tformed_x() { return Classes().statics.tformed_x(); }
float& TEntity::tformed_y() { return Classes().statics.tformed_y(); }
float& TEntity::tformed_z() { return Classes().statics.tformed_z(); }

std::shared_ptr<TEntity> TEntity::GetObject(const Entity* e) {
  return LookUp<TEntity>(Classes().ent_map, e);
}

int TEntity::FreeObject(const Entity* e) {
  // Only the map entry is dropped; the wrapper itself is not unbound here.
  Classes().ent_map.Forget(e);
  return 0;
}

void TEntity::InitGlobals() {
  StaticViews& v = Classes().statics;
  // The class views that tformed_x, tformed_y and tformed_z return are bound here, from static
  // codes 71 to 73.
  v.tformed_x.Bind(statics_Float(GLUE_ENTITY, 71));
  v.tformed_y.Bind(statics_Float(GLUE_ENTITY, 72));
  v.tformed_z.Bind(statics_Float(GLUE_ENTITY, 73));
}

void TEntity::BindEntityViews(Entity* e) {
  BindFields(*this, kFloatFields, e, fields_Entity_Float);
  BindFields(*this, kIntFields, e, fields_Entity_Int);
}

void TEntity::InitFields() { InitEntityFields(); }

void TEntity::InitEntityFields() {
  Entity* e = instance;
  BindEntityViews(e);
  // parent is weak and stays empty when the parent entity has no wrapper in ent_map.
  parent = GetObject(fields_Entity_Parent(e, 3));
  mat = TMatrix::GetOrMake(fields_Entity_Matrix(e, 4), e);
  rotmat = TMatrix::GetOrMake(fields_Entity_Matrix(e, 5), e);
  old_mat = TMatrix::GetOrMake(fields_Entity_Matrix(e, 61), e);
  brush = TBrush::GetOrMake(fields_Entity_Brush(e, 19), e, true);
  JoinClassMirrors();
  // exists_ is set last, so exists() stays 0 until every field and mirror has been bound.
  exists_ = 1;
}

void TEntity::JoinClassMirrors() {
  ClassState& c = Classes();
  const std::shared_ptr<TEntity> self = Self<TEntity>();
  // Join is given the engine list's size and whether this entity is in that list.
  Join(*c.entity_list, self, statics_ListSize(GLUE_ENTITY, 1), instance->InEntityList());
  // The child mirror is copied when the engine entity has children or a mirror already exists.
  // Otherwise this new wrapper may be the last missing child of a queued parent, so the queue is
  // checked again.
  if (instance->CountChildren() > 0 || child_list_) {
    CopyList(child_list());
  } else {
    RefillQueued();
  }
  Join(*c.animate_list, self, statics_ListSize(GLUE_ENTITY, 26), instance->InAnimateList());
  // The root's child mirror is joined only when the root pivot has a live engine entity; the last
  // argument tells whether this entity is listed under the root.
  if (Entity* root = TEntity::GetInstance(c.root_ent)) {
    Join(*c.root_ent->child_mirror(), self, fields_Entity_ChildCount(root, 2),
         instance->ListedUnder() == root);
  }
}

void TEntity::AddList_(ListRef list) {
  ClassState& c = Classes();
  const bool entities = list.Names(c.entity_list);
  if (!entities && !list.Names(c.animate_list)) return;
  Mirror<TEntity>& m = entities ? *c.entity_list : *c.animate_list;
  // Code 1 is the engine's entity list and code 26 its animate list, matching the sizes used in
  // JoinClassMirrors.
  const int code = entities ? 1 : 26;
  // An empty engine list leaves the mirror and its cursor untouched.
  if (statics_ListSize(GLUE_ENTITY, code) == 0) return;
  m.Add(GetObject(statics_ListItem_Entity(GLUE_ENTITY, code, &m.cursor)));
}

void TEntity::CopyList_(ListRef list) {
  ClassState& c = Classes();
  const bool entities = list.Names(c.entity_list);
  // Any list that is neither class mirror is cleared and left empty.
  if (!entities && !list.Names(c.animate_list)) return list.Clear();
  Mirror<TEntity>& m = entities ? *c.entity_list : *c.animate_list;
  m.Clear();
  for (Entity* e : entities ? Entity::entity_list : Entity::animate_list) {
    // The cursor is advanced once per engine element, before that element's wrapper is added.
    ++m.cursor;
    m.Add(GetObject(e));
  }
}

void TEntity::AddList(ListRef list) {
  Entity* e = Receiver();
  if (!e) return;
  // The receiver's own child mirror is advanced from engine child code 2, and only when the entity
  // has children.
  if (list.Names(child_list_)) {
    if (fields_Entity_ChildCount(e, 2) > 0) {
      child_list_->Add(GetObject(fields_Entity_ChildItem(e, 2, &child_list_->cursor)));
    }
    return;
  }
  if (std::shared_ptr<Mirror<TEntity>> root_children = RootChildMirror(list)) {
    Entity* root = TEntity::GetInstance(Classes().root_ent);
    if (fields_Entity_ChildCount(root, 2) > 0) {
      root_children->Add(GetObject(fields_Entity_ChildItem(root, 2, &root_children->cursor)));
    }
  }
}

void TEntity::CopyList(ListRef list) {
  // Only the receiver's own child mirror is rebuilt; any other list is just cleared.
  if (!list.Names(child_list_)) return list.Clear();
  child_list_->Clear();
  Entity* e = Receiver();
  if (!e) return;
  ClassState& c = Classes();
  for (Entity* child : e->child_list) {
    ++child_list_->cursor;
    if (std::shared_ptr<TEntity> found = GetObject(child)) {
      child_list_->Add(found);
    } else {
      c.child_list_queue->Add(Self<TEntity>());
    }
  }
  RefillQueued();
}

void TEntity::RefillQueued() {
  Mirror<TEntity>& queue = *Classes().child_list_queue;
  for (const std::shared_ptr<TEntity>& q : queue.list) {
    Entity* qe = q->Receiver();
    // A queued wrapper that no longer lives is skipped and stays in the queue.
    if (!qe) continue;
    Mirror<TEntity>& children = *q->child_mirror();
    children.cursor = 0;
    bool complete = true;
    // This first pass only checks that every child is wrapped. The cursor stops at the first one
    // missing, and the mirror is left unchanged until all are present.
    for (Entity* child : qe->child_list) {
      ++children.cursor;
      if (!GetObject(child)) {
        complete = false;
        break;
      }
    }
    if (!complete) continue;
    queue.Remove(*q);
    children.Clear();
    for (Entity* child : qe->child_list) {
      ++children.cursor;
      children.Add(GetObject(child));
    }
  }
}

void TEntity::ListPushBack(ListRef list, const std::shared_ptr<TObject>& object) {
  auto child = std::dynamic_pointer_cast<TEntity>(object);
  Entity* e = Receiver();
  // Only an entity object pushed onto the receiver's own child mirror is taken, and only while the
  // receiver lives.
  if (!e || !child || !list.Names(child_list_)) return;
  fields_Entity_ListPushBack(e, 2, child->Receiver());
  // AddList then reads the new engine child by cursor into the mirror.
  AddList(list);
}

std::shared_ptr<TEntity> TEntity::CopyEntity(const std::shared_ptr<TEntity>& /*parent*/) {
  AbstractEntityMethod("CopyEntity");
}

void TEntity::Update() { AbstractEntityMethod("Update"); }

std::shared_ptr<TEntity> TEntity::CreateObjectLike(Entity* /*e*/) const {
  // Unlike CopyEntity and Update, this raises the runtime's error without printing a line first.
  framework::AbstractMethod();
}

std::shared_ptr<TEntity> TEntity::WrapCopy(Entity* copy, bool advance_pick) {
  // Pickability is decided from the receiver before the copy is wrapped. It needs a live receiver
  // with a nonzero pick mode.
  const bool pickable = advance_pick && Receiver() && pick_mode() != 0;
  std::shared_ptr<TEntity> made = CreateObjectLike(copy);
  if (made && pickable) {
    Mirror<TEntity>& picks = *Classes().pick_list;
    // The copy joins the pick mirror with the engine pick list's size and its own membership in
    // that list.
    Join(picks, made, statics_ListSize(GLUE_PICK, 1), copy->InPickList());
  }
  return made;
}

void TEntity::Unbind() {
  // Undoes InitEntityFields: the views are bound to null and the object fields are dropped. The
  // child mirror is emptied but kept, and exists_ returns to 0.
  BindEntityViews(nullptr);
  parent.reset();
  mat.reset();
  rotmat.reset();
  old_mat.reset();
  brush.reset();
  if (child_list_) child_list_->Clear();
  instance = nullptr;
  exists_ = 0;
}

// Every entity type shares ent_map as its family map.
FamilyMap* TEntity::Family() const { return &Classes().ent_map; }

}  // namespace api
