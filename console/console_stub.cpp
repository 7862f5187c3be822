// Placeholder until this layer's first unit lands.
namespace tincta {}
