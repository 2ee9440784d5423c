// Insert and delete. A key that fits its leaf is inserted in place; every
// other change is planned on images of the nodes it touches, checked against
// the limits (10 levels, 32767 blocks), and only then written.
//
// In an image an interior node is the list of its children, each with the
// first key below it; the first child's key is the node's lower bound, ""
// on the leftmost node of a level. A node is written either with its first
// child as pointer 0, or, as the right half of an interior split is, with
// every child's key ("repeat": key 1 repeats the separator and pointer 0 is
// only a copy). Settling a level tells the parent which of its children
// became what, so splits, merges, removals and new first keys all travel up
// the search path the same way.
#include "files/index_update.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "files/index_header.h"
#include "files/index_search.h"

namespace {

using Key = std::string;

struct Entry {
  Key key;
  int16_t pointer = 0;
  bool operator==(const Entry&) const = default;
};

struct Image {
  int16_t block = 0;  // negative: placeholder of a block still to allocate
  uint8_t kind = node_leaf;
  bool repeat = false;
  int16_t copy = 0;  // pointer 0 of a repeat node
  std::vector<Entry> entries;
  int16_t left = 0, parent = 0, right = 0;
  bool dirty = false;
  bool removed = false;
};

// One word of a node that the plan changes without rewriting the node.
struct Patch {
  int16_t block;
  int offset;
  int16_t value;
};

struct Plan {
  Plan(KeyedFile& file, int16_t key_number) : file(file), key_number(key_number) {}
  KeyedFile& file;
  int16_t key_number;
  int last_block = 0;
  std::deque<Image> images;
  std::vector<int> path;  // image per level, the root first
  std::vector<Patch> patches;
  std::vector<int16_t> freed;
  int new_blocks = 0;
  int16_t root = 0;
  int height = 0;
};

// What became of one child of the parent: entries [from, to) are replaced.
struct Edit {
  size_t from = 0, to = 0;
  std::vector<Entry> with;
};

Key key_of(const uint8_t* node, int i) {
  return Key(reinterpret_cast<const char*>(node_key(node, i)), node_key_length(node, i));
}

int first_key_entry(const Image& image) { return image.kind == node_interior && !image.repeat ? 1 : 0; }

struct Size {
  int count = 0;
  int bytes = 0;
};

// Keys and key bytes of entries [from, to) written with the first `skip`
// of them as pointer 0 only. A count of -1: not even pointer 0 is there.
Size written_size(const Image& image, size_t from, size_t to, size_t skip) {
  Size size;
  if (to < from + skip) {
    size.count = -1;
    return size;
  }
  for (size_t e = from + skip; e < to; ++e) {
    ++size.count;
    size.bytes += static_cast<int>(image.entries[e].key.size());
  }
  return size;
}

Size written_size(const Image& image) { return written_size(image, 0, image.entries.size(), first_key_entry(image)); }

bool size_fits(Size size, bool interior) {
  return size.count <= node_max_keys && size.bytes <= node_max_key_bytes && size.count >= (interior ? 1 : 0);
}

bool fits(const Image& image) { return size_fits(written_size(image), image.kind == node_interior); }

// b[count + 1] as the node would be written.
int boundary_end(const Image& image) {
  Size size = written_size(image);
  return size.count <= 0 ? 0 : size.bytes + 1;
}

int16_t written_pointer_0(const Image& image) {
  if (image.kind == node_leaf) return image.right;
  return image.repeat ? image.copy : image.entries[0].pointer;
}

Image parse(const uint8_t* node, int16_t block, const Key& low) {
  Image image;
  image.block = block;
  image.kind = static_cast<uint8_t>(node_kind(node));
  image.left = node_link(node, node_left_offset);
  image.parent = node_link(node, node_parent_offset);
  image.right = node_link(node, node_right_offset);
  int count = node_count(node);
  if (image.kind == node_interior) {
    image.repeat = !low.empty() && key_of(node, 1) == low;
    if (image.repeat) {
      image.copy = node_pointer(node, 0);
    } else {
      image.entries.push_back({low, node_pointer(node, 0)});
    }
  }
  for (int i = 1; i <= count; ++i) image.entries.push_back({key_of(node, i), node_pointer(node, i)});
  return image;
}

template <typename Resolve>
void serialize(const Image& image, uint8_t* node, Resolve resolve) {
  std::memset(node, 0, block_size);
  node[node_kind_offset] = image.kind;
  size_t first = first_key_entry(image);
  int count = static_cast<int>(image.entries.size() - first);
  int end = 1;
  for (int i = 1; i <= count; ++i) {
    const Entry& entry = image.entries[first + i - 1];
    node[i] = static_cast<uint8_t>(end);
    std::memcpy(node + 255 + end, entry.key.data(), entry.key.size());
    end += static_cast<int>(entry.key.size());
    // A leaf's pointers are record numbers, never blocks still to allocate.
    set_node_pointer(node, i, image.kind == node_leaf ? entry.pointer : resolve(entry.pointer));
  }
  if (count > 0) node[count + 1] = static_cast<uint8_t>(end);
  node[node_count_offset] = static_cast<uint8_t>(count);
  set_node_pointer(node, 0, resolve(written_pointer_0(image)));
  set_node_link(node, node_left_offset, resolve(image.left));
  set_node_link(node, node_parent_offset, resolve(image.parent));
  set_node_link(node, node_right_offset, resolve(image.right));
}

int find_image(const Plan& plan, int16_t block) {
  for (size_t i = 0; i < plan.images.size(); ++i)
    if (plan.images[i].block == block) return static_cast<int>(i);
  return -1;
}

int add_image(Plan& plan, Image image) {
  image.dirty = true;
  plan.images.push_back(std::move(image));
  return static_cast<int>(plan.images.size() - 1);
}

// Sets a link word of `block`: in its image when the plan holds one, else
// as a patch. A leaf's pointer 0 follows its right link.
void set_word(Plan& plan, int16_t block, int offset, int16_t value, uint8_t kind) {
  if (block == 0) return;
  int i = find_image(plan, block);
  if (i >= 0) {
    Image& image = plan.images[i];
    (offset == node_left_offset ? image.left : offset == node_parent_offset ? image.parent : image.right) = value;
    image.dirty = true;
    return;
  }
  plan.patches.push_back({block, offset, value});
  if (kind == node_leaf && offset == node_right_offset) plan.patches.push_back({block, node_pointer_offset, value});
}

void apply_patches(Plan& plan, Image& image) {
  auto pending = [&](const Patch& patch) { return patch.block == image.block; };
  for (const Patch& patch : plan.patches) {
    if (!pending(patch)) continue;
    if (patch.offset == node_left_offset) image.left = patch.value;
    if (patch.offset == node_parent_offset) image.parent = patch.value;
    if (patch.offset == node_right_offset) image.right = patch.value;
    image.dirty = true;
  }
  plan.patches.erase(std::remove_if(plan.patches.begin(), plan.patches.end(), pending), plan.patches.end());
}

// The image of `block` (read when the plan has none), or -1 when it is not a
// valid node of the expected kind.
int load(Plan& plan, int16_t block, const Key& low, uint8_t kind) {
  int i = find_image(plan, block);
  if (i >= 0) return plan.images[i].removed || plan.images[i].kind != kind ? -1 : i;
  uint8_t node[block_size] = {};
  if (block < 2 || block > plan.last_block || read_block(plan.file.index_handle, block, node) < 0 ||
      !node_is_valid(node, plan.last_block) || node_kind(node) != kind)
    return -1;
  plan.images.push_back(parse(node, block, low));
  apply_patches(plan, plan.images.back());
  return static_cast<int>(plan.images.size() - 1);
}

int find_child(const Image& parent, int16_t block) {
  for (size_t e = 0; e < parent.entries.size(); ++e)
    if (parent.entries[e].pointer == block) return static_cast<int>(e);
  return -1;
}

void adopt_children(Plan& plan, const Image& image, size_t from) {
  if (image.kind != node_interior) return;
  for (size_t e = from; e < image.entries.size(); ++e)
    set_word(plan, image.entries[e].pointer, node_parent_offset, image.block, node_interior);
}

void remove_node(Plan& plan, Image& image) {
  set_word(plan, image.left, node_right_offset, image.right, image.kind);
  set_word(plan, image.right, node_left_offset, image.left, image.kind);
  image.removed = true;
  plan.freed.push_back(image.block);
}

// `survivor` takes the entries of its right neighbour `absorbed`.
void absorb(Plan& plan, Image& survivor, Image& absorbed) {
  size_t from = survivor.entries.size();
  survivor.entries.insert(survivor.entries.end(), absorbed.entries.begin(), absorbed.entries.end());
  survivor.right = absorbed.right;
  survivor.dirty = true;
  set_word(plan, absorbed.right, node_left_offset, survivor.block, survivor.kind);
  adopt_children(plan, survivor, from);
  absorbed.removed = true;
  plan.freed.push_back(absorbed.block);
}

bool merged_fits(const Image& left, const Image& right) {
  Size size = written_size(left);
  Size rest = written_size(right, 0, right.entries.size(), 0);
  size.count += rest.count;
  size.bytes += rest.bytes;
  return size_fits(size, left.kind == node_interior);
}

// The split of the key bytes of the node before `added` (an entry index) was
// put in: the first key ending past byte 128 of the key area starts the right
// half. Returns the first entry of the right half, counting `added`, or -1.
int usual_split(const Image& image, size_t added) {
  size_t first = first_key_entry(image);
  int end = 1;
  int kept = 0;  // keys of the left half
  for (size_t e = first; e < image.entries.size(); ++e) {
    if (e == added) continue;
    end += static_cast<int>(image.entries[e].key.size());
    if (end > 128) {
      if (kept == 0) return -1;
      size_t right = first + kept;  // without `added`
      return static_cast<int>(added <= right ? right + 1 : right);
    }
    ++kept;
  }
  return -1;
}

// The chunks of an overfull node: where each starts (the first at 0) and
// how the chunks after the first are written: as right halves of an
// interior split (every key, pointer 0 a copy), or, where long keys leave
// no room for that, with their first child as pointer 0 when they have more
// than one.
struct Chunking {
  std::vector<size_t> starts;
  bool repeat_halves = true;
};

bool chunk_fits(const Image& image, size_t from, size_t to, bool first, bool repeat_halves) {
  size_t skip = first ? first_key_entry(image)
                      : image.kind == node_interior && !repeat_halves && to - from >= 2 ? 1 : 0;
  return size_fits(written_size(image, from, to, skip), true);  // every chunk holds a key
}

// The usual split, when a single entry was added and it leaves two valid halves.
std::optional<Chunking> usual_chunks(const Image& image, int added) {
  if (added < 0) return std::nullopt;
  int m = usual_split(image, static_cast<size_t>(added));
  size_t n = image.entries.size();
  if (m <= 0 || !chunk_fits(image, 0, m, true, true) || !chunk_fits(image, m, n, false, true)) return std::nullopt;
  return Chunking{{0, static_cast<size_t>(m)}, true};
}

// The two-way split with the most even key bytes, else as few chunks as the
// limits allow.
Chunking other_chunks(const Image& image) {
  size_t n = image.entries.size();
  size_t best = 0;
  int best_gap = 0;
  for (size_t m = 1; m < n; ++m) {
    if (!chunk_fits(image, 0, m, true, false) || !chunk_fits(image, m, n, false, false)) continue;
    int gap = std::abs(written_size(image, 0, m, first_key_entry(image)).bytes -
                       written_size(image, m, n, image.kind == node_interior && n - m >= 2 ? 1 : 0).bytes);
    if (best == 0 || gap < best_gap) {
      best = m;
      best_gap = gap;
    }
  }
  if (best > 0) return {{0, best}, false};
  Chunking chunking{{0}, false};
  size_t from = 0;
  for (;;) {
    bool first = chunking.starts.size() == 1;
    size_t to = from + (first ? first_key_entry(image) : 0) + 1;
    while (to < n && chunk_fits(image, from, to + 1, first, false)) ++to;
    if (to >= n) break;
    chunking.starts.push_back(to);
    from = to;
  }
  return chunking;
}

// Splits image `index` into chunks; the first keeps its block, the others
// are new nodes to its right. Returns their images.
std::vector<int> split(Plan& plan, int index, Chunking chunking) {
  std::vector<size_t>& starts = chunking.starts;
  starts.push_back(plan.images[index].entries.size());
  std::vector<int> chunks;
  int previous = index;
  int16_t beyond = plan.images[index].right;
  for (size_t k = 1; k + 1 < starts.size(); ++k) {
    const Image& source = plan.images[index];
    Image chunk;
    chunk.block = static_cast<int16_t>(-++plan.new_blocks);
    chunk.kind = source.kind;
    chunk.repeat = source.kind == node_interior && (chunking.repeat_halves || starts[k + 1] - starts[k] == 1);
    chunk.copy = written_pointer_0(source);
    chunk.entries.assign(source.entries.begin() + starts[k], source.entries.begin() + starts[k + 1]);
    chunk.parent = source.parent;
    chunk.left = plan.images[previous].block;
    int c = add_image(plan, std::move(chunk));
    plan.images[previous].right = plan.images[c].block;
    adopt_children(plan, plan.images[c], 0);
    chunks.push_back(c);
    previous = c;
  }
  Image& image = plan.images[index];
  image.entries.resize(starts[1]);
  image.dirty = true;
  plan.images[previous].right = beyond;
  set_word(plan, beyond, node_left_offset, plan.images[previous].block, image.kind);
  return chunks;
}

// Makes an overfull node fit: the usual split; else a repeat node drops its
// repeated key, and splits only when that is not enough. Returns the new
// chunks.
std::vector<int> relieve(Plan& plan, int index, int added) {
  Image& image = plan.images[index];
  if (std::optional<Chunking> usual = usual_chunks(image, added)) return split(plan, index, *usual);
  if (image.repeat && image.entries.size() >= 2) {
    image.repeat = false;
    if (fits(image)) return {};
  }
  return split(plan, index, other_chunks(image));
}

// The node's key in its parent: its first key, or "" on the leftmost node.
Key bound_of(const Image& image, bool leftmost) { return leftmost ? Key() : image.entries[0].key; }

struct Settled {
  bool ok = true;
  bool changed = false;
  bool shrunk = false;  // the parent lost a child
  int added = -1;       // the parent gained just this entry
};

// Applies the edit to the parent and says what the parent went through.
Settled apply(Image& parent, Edit edit) {
  Settled result;
  if (std::equal(parent.entries.begin() + edit.from, parent.entries.begin() + edit.to, edit.with.begin(),
                 edit.with.end()))
    return result;
  result.changed = true;
  result.shrunk = edit.with.size() < edit.to - edit.from;
  if (edit.to - edit.from == 1 && edit.with.size() == 2) result.added = static_cast<int>(edit.from + 1);
  parent.entries.erase(parent.entries.begin() + edit.from, parent.entries.begin() + edit.to);
  parent.entries.insert(parent.entries.begin() + edit.from, edit.with.begin(), edit.with.end());
  parent.dirty = true;
  return result;
}

// Merges after a node lost an entry: per the thresholds, the right sibling
// into it, else it into the left sibling. An interior node left with a
// single child merges wherever the result fits, written without a repeated
// key. Returns the survivor's image and widens the edit to the children it
// covers.
int merge_after_loss(Plan& plan, int index, const Image& parent, Edit& edit) {
  Image& image = plan.images[index];
  size_t j = edit.from;
  bool lone = image.kind == node_interior && image.entries.size() == 1;
  if (lone) image.repeat = false;
  bool leaf = image.kind == node_leaf;
  int end = boundary_end(image);
  if (end > 128 && !lone) return index;
  int limit_right = leaf ? 199 : 230;
  int limit_left = leaf ? 200 : 230;
  if (j + 1 < parent.entries.size()) {
    int r = load(plan, parent.entries[j + 1].pointer, parent.entries[j + 1].key, image.kind);
    if (r >= 0 && (lone || end + boundary_end(plan.images[r]) <= limit_right) &&
        merged_fits(image, plan.images[r])) {
      absorb(plan, plan.images[index], plan.images[r]);
      edit.to = j + 2;
      return index;
    }
  }
  if (j >= 1) {
    int l = load(plan, parent.entries[j - 1].pointer, parent.entries[j - 1].key, image.kind);
    if (l >= 0 && (lone || boundary_end(plan.images[l]) + end <= limit_left) && merged_fits(plan.images[l], image)) {
      absorb(plan, plan.images[l], plan.images[index]);
      edit.from = j - 1;
      return l;
    }
  }
  return index;
}

// Settles path level h (not the root) after its entries changed.
Settled settle(Plan& plan, int h, bool shrunk, int added) {
  int index = plan.path[h];
  Image& parent = plan.images[plan.path[h - 1]];
  int found = find_child(parent, plan.images[index].block);
  if (found < 0) return {false};
  size_t j = static_cast<size_t>(found);
  bool leftmost = parent.entries[j].key.empty();
  Edit edit{j, j + 1, {}};
  Image* image = &plan.images[index];
  bool lone_child = image->kind == node_interior && image->entries.size() == 1;
  if (image->entries.empty() || (leftmost && lone_child)) {
    if (!leftmost) {
      remove_node(plan, *image);
      return apply(parent, edit);
    }
    // The leftmost node of a level stays: it takes over its right sibling.
    if (j + 1 >= parent.entries.size()) return {false};
    int r = load(plan, parent.entries[j + 1].pointer, parent.entries[j + 1].key, image->kind);
    if (r < 0) return {false};
    absorb(plan, *image, plan.images[r]);
    if (image->kind == node_interior) image->entries[0].key.clear();
    edit.to = j + 2;
    added = -1;
  } else if (shrunk || lone_child) {
    index = merge_after_loss(plan, index, parent, edit);
    image = &plan.images[index];
    leftmost = parent.entries[edit.from].key.empty();
    added = -1;
  }
  if (image->kind == node_interior && !leftmost && !image->repeat && image->entries.size() == 1) {
    image->repeat = true;
    image->copy = image->entries[0].pointer;
  }
  edit.with.push_back({bound_of(*image, leftmost), image->block});
  if (!fits(*image))
    for (int c : relieve(plan, index, added)) edit.with.push_back({plan.images[c].entries[0].key, plan.images[c].block});
  return apply(parent, edit);
}

// Settles the root: a root with one child gives way to it, an overfull root
// is split under a new root.
bool settle_root(Plan& plan, int added) {
  int index = plan.path[0];
  for (;;) {
    Image& root = plan.images[index];
    if (root.kind == node_interior && root.entries.size() == 1) {
      int16_t child = root.entries[0].pointer;
      root.removed = true;
      plan.freed.push_back(root.block);
      set_word(plan, child, node_parent_offset, 0, node_interior);
      plan.root = child;
      --plan.height;
      index = find_image(plan, child);
      if (index < 0) return true;
      if (plan.images[index].removed) return false;  // a damaged tree that comes back to itself
      continue;
    }
    if (root.kind == node_interior && root.entries.empty()) return false;
    if (fits(root)) return true;
    std::vector<int> chunks = relieve(plan, index, added);
    Image top;
    top.block = static_cast<int16_t>(-++plan.new_blocks);
    top.kind = node_interior;
    top.entries.push_back({Key(), plan.images[index].block});
    for (int c : chunks) top.entries.push_back({plan.images[c].entries[0].key, plan.images[c].block});
    int t = add_image(plan, std::move(top));
    adopt_children(plan, plan.images[t], 0);
    plan.root = plan.images[t].block;
    ++plan.height;
    index = t;
    added = -1;
  }
}

// Reads the images of the search path, root first.
bool load_path(Plan& plan) {
  const KeyedFile& file = plan.file;
  Key low;
  for (int h = 0; h <= file.depth; ++h) {
    uint8_t kind = h == file.depth ? node_leaf : node_interior;
    int index = load(plan, file.path_blocks[h], low, kind);
    if (index < 0) return false;
    plan.path.push_back(index);
    if (h < file.depth) {
      int j = find_child(plan.images[index], file.path_blocks[h + 1]);
      if (j < 0) return false;
      low = plan.images[index].entries[j].key;
    }
  }
  return true;
}

// Settles the path from the leaf up after the leaf's entries changed.
bool settle_path(Plan& plan, bool shrunk, int added) {
  for (int h = static_cast<int>(plan.path.size()) - 1; h >= 1; --h) {
    Settled settled = settle(plan, h, shrunk, added);
    if (!settled.ok) return false;
    if (!settled.changed) return true;
    shrunk = settled.shrunk;
    added = settled.added;
  }
  return settle_root(plan, added);
}

bool within_limits(Plan& plan) {
  return plan.height <= max_depth && reserve_index_blocks(plan.file, plan.new_blocks);
}

void commit(Plan& plan) {
  KeyedFile& file = plan.file;
  std::vector<int16_t> allocated(plan.new_blocks + 1, 0);
  for (int i = 1; i <= plan.new_blocks; ++i) allocated[i] = alloc_index_block(file);
  auto resolve = [&](int16_t value) { return value < 0 ? allocated[-value] : value; };
  uint8_t node[block_size];
  for (const Image& image : plan.images) {
    if (!image.dirty || image.removed) continue;
    serialize(image, node, resolve);
    write_block(file.index_handle, resolve(image.block), node);
  }
  for (const Patch& patch : plan.patches) {
    if (std::find(plan.freed.begin(), plan.freed.end(), patch.block) != plan.freed.end()) continue;
    std::memset(node, 0, block_size);
    if (read_block(file.index_handle, patch.block, node) < 0) continue;
    put_s16(node, patch.offset, resolve(patch.value));
    write_block(file.index_handle, patch.block, node);
  }
  for (int16_t block : plan.freed) free_index_block(file, block);
  if (plan.root != file.roots[plan.key_number]) set_index_root(file, plan.key_number, resolve(plan.root));
}

Plan start_plan(KeyedFile& file, int16_t key_number) {
  Plan plan(file, key_number);
  plan.last_block = index_last_block(file);
  plan.root = file.roots[key_number];
  plan.height = file.depth + 1;
  return plan;
}

// Plans the insert of `key` into the leaf of the last search, at `position`.
bool plan_insert(Plan& plan, const char* key, int16_t record, int16_t position) {
  if (!load_path(plan)) return false;
  Image& leaf = plan.images[plan.path.back()];
  leaf.entries.insert(leaf.entries.begin() + (position - 1), Entry{Key(key), record});
  leaf.dirty = true;
  return settle_path(plan, false, position - 1) && within_limits(plan);
}

bool valid_key(const char* key) {
  size_t length = std::strlen(key);
  return length >= 1 && length <= static_cast<size_t>(max_key_length);
}

}  // namespace

int16_t index_insert_check(KeyedFile& file, const char* key, int16_t key_number, int16_t& record) {
  if (!valid_key(key)) return -1;
  IndexSearch search;
  if (index_search(file, key, key_number, search)) {
    record = search.record;
    return 1;
  }
  if (search.damaged) return -1;
  if (node_has_room(file.node, static_cast<int>(std::strlen(key)))) return 0;
  Plan plan = start_plan(file, key_number);
  return plan_insert(plan, key, 0, search.position) ? 0 : -1;
}

int16_t index_insert(KeyedFile& file, const char* key, int16_t record, int16_t key_number) {
  if (!valid_key(key)) return -1;
  IndexSearch search;
  if (index_search(file, key, key_number, search)) return 1;
  if (search.damaged) return -1;
  if (node_has_room(file.node, static_cast<int>(std::strlen(key)))) {
    node_insert(file.node, search.position, key, record);
    write_block(file.index_handle, search.leaf, file.node);
    return 0;
  }
  Plan plan = start_plan(file, key_number);
  if (!plan_insert(plan, key, record, search.position)) return -1;
  commit(plan);
  drop_current_leaf(file);
  return 0;
}

int16_t index_delete(KeyedFile& file, const char* key, int16_t key_number, int16_t& record) {
  IndexSearch search;
  if (!index_search(file, key, key_number, search)) return search.damaged ? -1 : 0;
  Plan plan = start_plan(file, key_number);
  if (!load_path(plan)) return -1;
  Image& leaf = plan.images[plan.path.back()];
  leaf.entries.erase(leaf.entries.begin() + (search.position - 1));
  leaf.dirty = true;
  if (!settle_path(plan, true, -1) || !within_limits(plan)) return -1;
  record = search.record;
  commit(plan);
  drop_current_leaf(file);
  return 1;
}
