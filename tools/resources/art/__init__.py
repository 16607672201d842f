"""One module per feature; each defines pictures() yielding (name, PIL.Image.Image)."""
