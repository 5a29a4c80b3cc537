/* Created by Sarnaby: search data */
sarnabySearchData(`/own/		.htm
_dir	My own index	1i	11sz0z
`);
