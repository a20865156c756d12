// Placeholder so that the folder's library exists before its first source file.
